// The kit's reading of the keyboard: 256 key states by DirectInput code,
// refreshed from the platform at the end of every ProcessMessage and, within
// IsKeyDown, whenever the millisecond clock has moved or the keyboard has
// signalled a change since the last reading.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace kit {

class Keyboard {
 public:
  // Reads the keyboard now; a keyboard that cannot be read leaves the last
  // reading in place.
  void Refresh(platform::Platform& platform);
  // Reads it only when the clock has moved or the keyboard signalled.
  void RefreshIfStale(platform::Platform& platform);
  // Any code is safe: only its low byte indexes the table.
  bool IsDown(std::int32_t key_code) const {
    return down_[static_cast<std::uint32_t>(key_code) & 0xFFu];
  }

 private:
  platform::KeyStates down_{};
  std::uint32_t read_at_ms_ = 0;  // the clock at the last reading
};

}  // namespace kit
