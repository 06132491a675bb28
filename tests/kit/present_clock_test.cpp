/*
 * Checks PresentClock::NextSlot, which picks the slot a frame is presented in. It works from the
 * time since the clock's origin, the slot period and the last slot used. The result must be the
 * first slot not before the time that is also later than the last slot.
 */
#include "platform/sdl/present_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kit::sdl {
namespace {

using std::chrono::microseconds;

TEST(PresentClock, WaitsForTheNextSlotLikeAVerticalBlank) {
  const microseconds period(16667);
  struct Case {
    const char* what;
    microseconds since_origin;
    std::int64_t last_slot, expected;
  };
  // With a 16667 us period, 1000000 us lies between slot 59 (983353 us) and slot 60 (1000020 us),
  // so the answer is 60.
  const Case cases[] = {
      {"early in the period: the next slot", microseconds(2000), 0, 1},
      {"just before a slot: that slot", microseconds(16000), 0, 1},
      {"exactly on a slot: that slot", microseconds(16667), 0, 1},
      {"a frame that ran late skips the slot it missed", microseconds(17000), 0, 2},
      {"long after the last present: no burst to catch up", microseconds(1000000), 3, 60},
      // Never twice in one slot, even when the clock reads the same slot again.
      {"a slot already used is not used again", microseconds(16667), 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PresentClock::NextSlot(c.since_origin, period, c.last_slot), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kit::sdl
