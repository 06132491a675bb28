/*
 * Checks UpdateFrameGeometry and DrawShownImage against the fake kit. Each case registers a
 * picture size, builds a start state holding the fields the keys would have set, runs the update,
 * and compares the factors, the scaled sizes and the single rectangle drawn. The cases trace sizes
 * computed in double and truncated toward zero, and the whole quotient used as the longer side's
 * factor. They also cover edges rounded once to float, saturation at the 32-bit ends, and sizes
 * that are refused.
 */
#include "frame_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "fake_kit.h"
#include "start_state.h"

namespace {

constexpr ImageHandle kPicture = 7;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The fields the keys set and the geometry reads.
struct Keyed {
  float scale, growX, growY;
  std::int32_t offsetX, offsetY;
};
// These are the values the key handling leaves after the named keys from the start state (compare
// the key handling tests). Scaled stands for a number of Up or Down frames, with an optional grow
// on both axes.
constexpr Keyed kStart = {0.003f, 0, 0, 0, 0};
constexpr Keyed kBackspace = {0.03f, 0.003f, 0.003f, 0, 0};
constexpr Keyed kSpace = {0.003f, 0.003f, 0.003f, 0, 0};
constexpr Keyed Scaled(float scale, float grow = 0) { return {scale, grow, grow, 0, 0}; }

struct Rectangle {
  std::int32_t left, top, right, bottom;
};

class FrameGeometry : public ::testing::Test {
 protected:
  void SetUp() override { fake_kit::Reset(); }

  // A state showing a width x height picture; the factors hold a value that
  // the step must overwrite.
  static ViewerState Showing(std::int32_t width, std::int32_t height, const Keyed& keyed) {
    fake_kit::AddPicture(kPicture, width, height);
    ViewerState state = StartState();
    state.shownImage = kPicture;
    // -5 is never a factor the update writes, so a case in which the factors were left untouched
    // fails.
    state.aspectX = state.aspectY = -5.0f;
    state.scale = keyed.scale;
    state.growX = keyed.growX;
    state.growY = keyed.growY;
    state.offsetX = keyed.offsetX;
    state.offsetY = keyed.offsetY;
    return state;
  }

  static void ExpectDrawnInto(const ViewerState& state, const Rectangle& expected) {
    DrawShownImage(state);
    // Exactly one draw is expected, so every case must reset the fake before it runs. The
    // transparency argument is expected to be 1.
    ASSERT_EQ(fake_kit::StretchedDraws().size(), 1u);
    EXPECT_EQ(fake_kit::StretchedDraws()[0],
              (fake_kit::StretchedDraw{expected.left, expected.top, expected.right,
                                       expected.bottom, kPicture, 1}));
  }
};

TEST_F(FrameGeometry, SizesFactorsAndEdges) {
  struct Case {
    std::string name;
    std::int32_t width, height;
    Keyed keyed;
    float aspectX, aspectY;
    std::int32_t scaledWidth, scaledHeight;
    Rectangle drawn;
  };
  // Worked case, 640x480 at start: aspectX is 640 / 480 = 1. The width is 640 + 640 * 1 * 0.003 =
  // 641.92, truncated to 641. leftBase is 335 - 320 = 15 and the right edge is 15 + 641 - 1 = 655.
  // For 200x500 the quotient 500 / 200 = 2 gives aspectY 2 and a height of 503. After 40 Down, 640
  // - 766.08 truncates to -126, and Half(-126) = -63 gives left 398 and right 271.
  const Case cases[] = {
      {"640x480 start", 640, 480, kStart, 1, 1, 641, 481, {15, 90, 655, 570}},
      {"640x480 after Backspace", 640, 480, kBackspace, 1, 1, 659, 494, {5, 82, 664, 576}},
      {"640x480 after Space", 640, 480, kSpace, 1, 1, 641, 481, {14, 89, 655, 570}},
      {"640x480 after 10 Up", 640, 480, Scaled(0.30300000309944153f), 1, 1, 833, 625,
       {-81, 18, 751, 642}},
      {"640x480 Backspace then 10 Up: -90.003 passes as -90", 640, 480,
       Scaled(0.32999998331069946f, 0.003f), 1, 1, 851, 638, {-90, 10, 760, 648}},
      {"640x480 after 40 Down: mirrored", 640, 480, Scaled(-1.1969993114471436f), 1, 1, -126,
       -94, {398, 377, 271, 282}},
      {"640x480 growX 21.0000019: -6.0000019 passes as -6", 640, 480,
       {0.003f, 21.000001907348633f, 0, 0, 0}, 1, 1, 641, 481, {-6, 90, 676, 570}},
      {"640x480 growY 21.0000019", 640, 480, {0.003f, 0, 21.000001907348633f, 0, 0}, 1, 1,
       641, 481, {15, 69, 655, 591}},
      {"640x480 offsets -20, 12", 640, 480, {0.003f, 0, 0, -20, 12}, 1, 1, 641, 481,
       {-5, 102, 635, 582}},
      {"800x600 after Backspace: 823.99999946 truncates", 800, 600, kBackspace, 1, 1, 823, 617,
       {-76, 21, 746, 638}},
      {"300x500 start", 300, 500, kStart, 1, 1, 300, 501, {185, 80, 484, 580}},
      {"200x500 start", 200, 500, kStart, 1, 2, 200, 503, {235, 79, 434, 581}},
      {"500x500 start", 500, 500, kStart, 1, 1, 501, 501, {85, 80, 585, 580}},
      {"399x200 start: below the factor threshold", 399, 200, kStart, 1, 1, 400, 200,
       {135, 230, 534, 429}},
      {"400x200 start: at the factor threshold", 400, 200, kStart, 2, 1, 402, 200,
       {134, 230, 535, 429}},
      {"1000x10 start", 1000, 10, kStart, 100, 1, 1300, 10, {-315, 325, 984, 334}},
      {"10x1000 start", 10, 1000, kStart, 1, 100, 10, 1300, {330, -320, 339, 979}},
      {"1x1 start: empty", 1, 1, kStart, 1, 1, 1, 1, {335, 330, 335, 330}},
      {"1x1 after Backspace: one pixel", 1, 1, kBackspace, 1, 1, 1, 1, {334, 329, 335, 330}},
      {"640x480 scale just below zero", 640, 480, Scaled(-6.705522803684971e-10f, 0.003f), 1,
       1, 639, 479, {15, 90, 654, 569}},
      {"50x50 after 34 Down: zero size", 50, 50, Scaled(-1.0169994831085205f), 1, 1, 0, 0,
       {335, 330, 334, 329}},
      {"100x100 at -127.5: truncated and halved toward zero", 100, 100, Scaled(-2.275f), 1, 1,
       -127, -127, {398, 393, 270, 265}},
      {"640x480 grow that almost cancels", 640, 480, {0.003f, -9.536743306171047e-08f, 0, 0, 0},
       1, 1, 641, 481, {15, 90, 655, 570}},
      {"grow and offset rounded once: 4.99999 passes as 4", 640, 480,
       {0.003f, -1e-5f, 0, -650, 0}, 1, 1, 641, 481, {-635, 90, 4, 570}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pictures, size queries and draws accumulate across cases, and the checks below want exactly
    // one size query and one draw.
    fake_kit::Reset();
    ViewerState state = Showing(c.width, c.height, c.keyed);
    ASSERT_TRUE(UpdateFrameGeometry(state));
    EXPECT_EQ(fake_kit::SizeQueries(), std::vector<ImageHandle>{kPicture});
    EXPECT_EQ(state.aspectX, c.aspectX);
    EXPECT_EQ(state.aspectY, c.aspectY);
    EXPECT_EQ(state.drawWidth, c.scaledWidth);
    EXPECT_EQ(state.drawHeight, c.scaledHeight);
    ExpectDrawnInto(state, c.drawn);
  }
}

// Rounding the edge to float decides the pixel when it lies within half a
// float step of a whole number.
TEST_F(FrameGeometry, StoredEdgesAreRoundedOnceToFloat) {
  // A growX of about -9.5e-8 makes the right edge 655 - 9.5e-8 in double. Rounding to float stores
  // that as 655.0f, whereas truncating the unrounded double would have given 654.
  ViewerState almostCancelled = Showing(640, 480, {0.003f, -9.536743306171047e-08f, 0, 0, 0});
  ASSERT_TRUE(UpdateFrameGeometry(almostCancelled));
  EXPECT_EQ(Bits(almostCancelled.drawRight), Bits(655.0f));  // from 654.99999990
  EXPECT_EQ(Bits(almostCancelled.drawLeft), Bits(15.0f));

  // For 1x1 after Backspace the size stays 1, so leftBase and rightBase are both 335. The 0.003
  // grow alone moves the edges to 334.997 and 335.003, which are drawn as 334 to 335.
  ViewerState onePixel = Showing(1, 1, kBackspace);
  ASSERT_TRUE(UpdateFrameGeometry(onePixel));
  EXPECT_EQ(Bits(onePixel.drawLeft), Bits(334.997f));
  EXPECT_EQ(Bits(onePixel.drawTop), Bits(329.997f));
  EXPECT_EQ(Bits(onePixel.drawRight), Bits(335.003f));
  EXPECT_EQ(Bits(onePixel.drawBottom), Bits(330.003f));
}

// Sizes and edges past the 32-bit range saturate at its ends; NaN gives 0.
TEST_F(FrameGeometry, ValuesBeyondThe32BitRangeSaturate) {
  struct Case {
    std::string name;
    std::int32_t width, height;
    Keyed keyed;
    std::int32_t scaledWidth, scaledHeight;
    Rectangle drawn;
  };
  // A NaN scale truncates both sizes to 0, which gives the same rectangle as a zero-size picture:
  // 335, 330, 334, 329.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 4000x10 gets aspectX 400, so 4000 + 4000 * 400 * 2000 is about 3.2e9 and saturates to kMax.
  // Half(kMax) is 1073741823, so leftBase is -1073741488, which float rounds to -1073741504 (the
  // spacing is 64 below 2^30). With offsetX kMin, the left edge kMin + 15 rounds to float -2^31,
  // which is still in range and converts exactly. With kMax, both edges round past 2^31 and
  // saturate.
  const Case cases[] = {
      {"width past the top", 4000, 10, Scaled(2000.0f), kMax, 20010,
       {-1073741504, -9675, 1073742208, 10334}},
      {"width past the bottom", 4000, 10, Scaled(-2000.0f), kMin, -19990,
       {1073742208, 10325, -1073741504, -9666}},
      {"edges past the top", 640, 480, {0.003f, 0, 0, kMax, 0}, 641, 481,
       {kMax, 90, kMax, 570}},
      {"left edge exactly at the bottom, right inside", 640, 480, {0.003f, 0, 0, kMin, 0}, 641,
       481, {kMin, 90, -2147483008, 570}},
      {"left edge past the bottom", 640, 480, {0.003f, 67108864.0f, 0, kMin, 0}, 641, 481,
       {kMin, 90, -2080374144, 570}},
      {"NaN scale", 640, 480, Scaled(nan), 0, 0, {335, 330, 334, 329}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_kit::Reset();
    ViewerState state = Showing(c.width, c.height, c.keyed);
    ASSERT_TRUE(UpdateFrameGeometry(state));
    EXPECT_EQ(state.drawWidth, c.scaledWidth);
    EXPECT_EQ(state.drawHeight, c.scaledHeight);
    ExpectDrawnInto(state, c.drawn);
  }
}

// A picture that failed to load, or one reporting a side that is not
// positive, leaves every field as it was.
TEST_F(FrameGeometry, FailedOrDegenerateSizeChangesNothing) {
  struct Case {
    std::string name;
    bool known;
    std::int32_t width, height;
  } const cases[] = {
      {"size query fails", false, 0, 0},
      {"zero width", true, 0, 5},
      {"zero height", true, 5, 0},
      {"both zero", true, 0, 0},
      {"negative width", true, -3, 5},
      {"negative height", true, 5, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_kit::Reset();
    ViewerState state = Showing(c.width, c.height, kBackspace);
    // Removes the picture that Showing added, so the handle is unknown and the size query returns
    // -1.
    if (!c.known) fake_kit::Reset();
    // These edge values are not what the update would compute here, so any write to them before
    // the refusal shows up.
    state.drawLeft = 1.5f;
    state.drawTop = 2.5f;
    state.drawRight = 3.5f;
    state.drawBottom = 4.5f;
    // The copy is taken after every field is set, and memcmp then compares the whole state byte
    // for byte, including the -5 factors.
    const ViewerState before = state;
    EXPECT_FALSE(UpdateFrameGeometry(state));
    // The size is still asked for exactly once, even when it is then rejected.
    EXPECT_EQ(fake_kit::SizeQueries(), std::vector<ImageHandle>{kPicture});
    EXPECT_EQ(std::memcmp(&state, &before, sizeof state), 0);
  }
}

}  // namespace
