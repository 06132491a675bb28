#include "platform/sdl/present_clock.h"

#include <algorithm>
#include <thread>

namespace kit::sdl {

void PresentClock::SetRate(int refresh_hz) {
  if (refresh_hz <= 0) refresh_hz = 60;
  period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1000000000LL) /
                                                        refresh_hz);
  last_slot_ = -1;
}

std::int64_t PresentClock::NextSlot(Clock::duration since_origin, Clock::duration period,
                                    std::int64_t last_slot) {
  // The first slot not yet begun, rounding up.
  const std::int64_t due = (since_origin.count() + period.count() - 1) / period.count();
  return std::max(last_slot + 1, due);
}

void PresentClock::WaitForSlot() {
  const Clock::time_point now = Clock::now();
  if (last_slot_ < 0) {
    // The first present is shown at once and starts the grid.
    origin_ = now;
    last_slot_ = 0;
    return;
  }
  const std::int64_t slot = NextSlot(now - origin_, period_, last_slot_);
  const Clock::time_point target = origin_ + slot * period_;
  // One sleep to within a step of the slot, then steps of at most a
  // millisecond: close to the slot without spinning, and without a wake-up
  // every millisecond, which costs more CPU than the frame on some machines.
  constexpr Clock::duration kStep = std::chrono::milliseconds(1);
  Clock::time_point t = Clock::now();
  if (target - t > kStep) {
    std::this_thread::sleep_for(target - t - kStep);
    t = Clock::now();
  }
  for (; t < target; t = Clock::now()) {
    std::this_thread::sleep_for(std::min<Clock::duration>(target - t, kStep));
  }
  last_slot_ = slot;
}

}  // namespace kit::sdl
