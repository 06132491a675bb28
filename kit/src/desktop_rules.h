// Which desktops the kit runs on in a window.
#pragma once

#include <cstdint>

namespace kit {

struct DesktopInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bytes_per_pixel = 0;  // memory per pixel: an X depth of 24 stored in 32 bits is 4
};

// The kit's window needs a desktop at least as large as the screen, with 2 or
// 4 bytes per pixel. Three-byte pixels have no fast path to the window, and a
// palette desktop cannot show the kit's colours; on either the kit refuses to
// start and closes its window when the desktop switches to them.
bool DesktopCanRun(const DesktopInfo& desktop, std::int32_t screen_width,
                   std::int32_t screen_height);

}  // namespace kit
