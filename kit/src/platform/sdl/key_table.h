// SDL scancodes (physical keys, whatever the layout or NumLock) to
// DirectInput key codes.
#pragma once

#include <cstdint>

namespace kit::sdl {

// The DirectInput code of an SDL scancode; 0 for a key DirectInput has no
// code for, and for anything outside SDL's scancode range.
std::uint8_t DikFromScancode(int scancode);

}  // namespace kit::sdl
