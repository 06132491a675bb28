/*
 * Checks FitClientToProportion, which turns the client size a resize drag proposes into one with
 * the screen's 670:660 proportion, rounding down.
 */
#include "window_proportion.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

constexpr ClientSize kScreen{670, 660};

struct DragCase {
  const char* what;
  ClientSize current, proposed, expected;
};

TEST(WindowProportion, FitsEveryDragToTheScreensProportion) {
  // The side that changed by the larger multiple leads. For 700 x 900, the ratio 900/660 beats
  // 700/670, so the width 900*670/660 = 913.6 becomes 913, and the height 913*660/670 = 899.4
  // becomes 899. A size that would round to 0 stays at 1, and a width past int32 stops at its
  // maximum.
  const DragCase cases[] = {
      {"right edge out", {670, 660}, {1005, 660}, {1005, 990}},
      {"left edge in", {670, 660}, {335, 660}, {335, 330}},
      // The width follows the height, then the height follows the width.
      {"bottom edge by one", {670, 660}, {670, 661}, {671, 660}},
      {"bottom edge out", {670, 660}, {670, 990}, {1005, 990}},
      {"top edge from a scaled size", {1005, 990}, {1005, 1000}, {1015, 999}},
      {"corner, width the larger multiple", {670, 660}, {800, 700}, {800, 788}},
      {"corner, height the larger multiple", {670, 660}, {700, 900}, {913, 899}},
      {"corner inwards, height leads", {670, 660}, {400, 500}, {507, 499}},
      {"corner, equal multiples", {670, 660}, {1340, 1320}, {1340, 1320}},
      {"nothing moved", {670, 660}, {670, 660}, {670, 660}},
      {"edge to a sliver keeps a pixel", {670, 660}, {1, 660}, {1, 1}},
      {"products past 32 bits", {670, 660}, {4000000, 660}, {4000000, 3940298}},
      {"a height whose width passes int32", {670, 660}, {670, 2147483647},
       {2147483647, 2115431652}},
  };
  for (const DragCase& c : cases) {
    const ClientSize fitted = FitClientToProportion(kScreen, c.current, c.proposed);
    EXPECT_EQ(fitted.width, c.expected.width) << c.what;
    EXPECT_EQ(fitted.height, c.expected.height) << c.what;
  }
}

}  // namespace
}  // namespace kit
