// The kit's own stand-in for the vertical blank where the driver's vsync
// does not pace presents (the software paths, Xvfb): refresh slots on a
// fixed grid, as a display would have them. A present waits for the first
// slot after the previous present's slot that has not passed yet, so
// presents are never closer than one period, a late frame waits for the
// next slot instead of bursting to catch up, and the rate holds exactly.
#pragma once

#include <chrono>
#include <cstdint>

namespace kit::sdl {

class PresentClock {
 public:
  using Clock = std::chrono::steady_clock;

  void SetRate(int refresh_hz);
  // Sleeps, in steps of at most a millisecond, until the next slot.
  void WaitForSlot();

  // The pure part: the index of the slot a present at `now` waits for.
  static std::int64_t NextSlot(Clock::duration since_origin, Clock::duration period,
                               std::int64_t last_slot);

 private:
  Clock::duration period_ = std::chrono::microseconds(16667);
  Clock::time_point origin_{};
  std::int64_t last_slot_ = -1;  // -1: the grid starts at the next present
};

}  // namespace kit::sdl
