/*
 * Tests DrawPictureStretched from several sides: hand-worked mappings read back through a
 * coordinate picture, a copy at the picture's own size, refused and off-screen rectangles, and an
 * empty picture. It also checks random draws against ReferenceDrawStretched, and checks that
 * drawing on a window surface with the rectangle shifted gives the same pixels as the large
 * surface. RandomEdge and RandomPicture supply edges near the surface, sometimes at the 32-bit
 * ends, and pictures rich in key and alpha edge values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "raster/draw.h"
#include "reference_draw.h"

namespace kit {
namespace {

using testing::CoordinateColumn;
using testing::CoordinatePicture;
using testing::CoordinateRow;
using testing::MakePicture;
using testing::PatternSurface;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr Pixel kUntouched = 0xFF000000u;  // pure black: never in a coordinate picture

struct Probe {
  std::int32_t x, y;            // screen pixel
  std::int32_t column, row;     // picture pixel it must show
};

struct MappingCase {
  const char* name;
  std::int32_t width, height;               // picture
  std::int32_t left, top, right, bottom;    // rectangle
  std::int32_t x0, y0, x1, y1;              // the screen pixels written, x1 and y1 exclusive
  std::vector<Probe> probes;
};

TEST(DrawPictureStretched, MapsScreenPixelsToPicturePixels) {
  // Each probe follows floor((2p + 1 - 2a) * size / (2(b - a))). For 3 into 4, pixels 0 to 3 give
  // 3/8, 9/8, 15/8 and 21/8, so columns 0, 1, 1, 2. For the reduced half turn, x = 271 gives -253
  // * 640 / -254, so column 637. For the full range with 2 columns, x = 0 gives (2^32 + 1) / (2^32
  // - 1), which is just over 1, so column 1.
  const MappingCase cases[] = {
      {"enlarged 3 into 4", 3, 1, 0, 0, 4, 1, 0, 0, 4, 1,
       {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 2, 0}}},
      {"mirrored 3 into 4", 3, 1, 4, 0, 0, 1, 0, 0, 4, 1,
       {{0, 0, 2, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 0, 0}}},
      {"half turn, reduced", 640, 480, 398, 377, 271, 282, 271, 282, 398, 377,
       {{271, 282, 637, 477}, {397, 376, 2, 2}}},
      {"half turn, over the whole screen", 640, 480, 975, 810, -306, -151, 0, 0, 670, 660,
       {{0, 0, 486, 404}, {669, 659, 152, 75}}},
      {"clipped at both sides", 640, 480, -81, 18, 751, 642, 0, 18, 670, 642,
       {{0, 18, 62, 0}, {669, 18, 577, 0}, {0, 641, 62, 479}, {669, 641, 577, 479}}},
      {"reversed by one", 51, 51, 335, 330, 334, 329, 334, 329, 335, 330, {{334, 329, 25, 25}}},
      {"the full 32-bit range", 2, 2, kMin, kMin, kMax, kMax, 0, 0, 670, 660,
       {{0, 0, 1, 1}, {669, 659, 1, 1}}},
      {"the full 32-bit range reversed", 2, 2, kMax, kMax, kMin, kMin, 0, 0, 670, 660,
       {{0, 0, 0, 0}, {669, 659, 0, 0}}},
      {"ending just past the first pixel", 640, 480, kMin, kMin, 1, 1, 0, 0, 1, 1,
       {{0, 0, 639, 479}}},
      {"starting at the last pixel", 640, 480, 669, 659, kMax, kMax, 669, 659, 670, 660,
       {{669, 659, 0, 0}}},
      {"a half of the range on each side", 640, 480, kMin, kMin, kMax, 660, 0, 0, 670, 660,
       {{0, 0, 320, 479}, {669, 659, 320, 479}}},
  };
  const Surface blank(670, 660);
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = CoordinatePicture(c.width, c.height);
    Surface surface = blank;
    // The coordinate picture has no black, so the colour key never drops a covered pixel and every
    // covered pixel changes.
    ASSERT_EQ(DrawPictureStretched(surface, picture, c.left, c.top, c.right, c.bottom, true), 0);
    for (const Probe& p : c.probes) {
      const Pixel shown = surface.Row(p.y)[p.x];
      EXPECT_EQ(CoordinateColumn(shown), p.column) << "at " << p.x << ", " << p.y;
      EXPECT_EQ(CoordinateRow(shown), p.row) << "at " << p.x << ", " << p.y;
    }
    std::int64_t wrong = 0;
    for (std::int32_t y = 0; y < 660; ++y) {
      for (std::int32_t x = 0; x < 670; ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        // This counts pixels whose changed state disagrees with the expected rectangle, so stray
        // writes and gaps both count.
        wrong += (surface.Row(y)[x] != kUntouched) != inside;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels written outside the rectangle or left out inside it";
  }
}

TEST(DrawPictureStretched, RectangleOfThePictureSizeIsAnUnscaledCopy) {
  const Picture picture = CoordinatePicture(640, 480);
  Surface surface(670, 660);
  // The 640 x 480 rectangle matches the picture's size, so each picture pixel must land one to one
  // at offset 15, 90.
  ASSERT_EQ(DrawPictureStretched(surface, picture, 15, 90, 655, 570, true), 0);
  Surface expected(670, 660);
  for (std::int32_t k = 0; k < 480; ++k) {
    for (std::int32_t i = 0; i < 640; ++i) expected.Row(90 + k)[15 + i] = picture.Row(k)[i];
  }
  EXPECT_TRUE(surface.pixels == expected.pixels);
}

TEST(DrawPictureStretched, EmptyAndOffScreenRectanglesDrawNothing) {
  struct Case {
    std::int32_t left, top, right, bottom;
    std::int32_t result;
  } cases[] = {
      {335, 330, 335, 330, -1},  // a 1 x 1 picture at the start scale
      {10, 10, 10, 50, -1},
      {10, 10, 50, 10, -1},
      {kMin, 0, kMin, 100, -1},
      {0, kMax, 100, kMax, -1},
      {670, 0, 800, 660, 0},     // wholly outside: nothing drawn, not a failure
      {-100, 0, 0, 660, 0},
      {0, 660, 670, kMax, 0},
      {0, -1, 670, kMin, 0},
      {kMax, kMax, 670, 660, 0},
      {kMin, kMin, 0, 0, 0},
  };
  const Picture picture = CoordinatePicture(4, 4);
  const Surface before = PatternSurface(670, 660);
  for (const Case& c : cases) {
    Surface surface = before;
    EXPECT_EQ(DrawPictureStretched(surface, picture, c.left, c.top, c.right, c.bottom, true),
              c.result)
        << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom;
    EXPECT_TRUE(surface.pixels == before.pixels)
        << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom;
  }
}

TEST(DrawPictureStretched, EmptyPictureIsRefused) {
  Surface surface = PatternSurface(8, 8);
  const Surface before = surface;
  // An empty picture is refused with -1 even though the rectangle itself is valid.
  EXPECT_EQ(DrawPictureStretched(surface, Picture{}, 0, 0, 8, 8, true), -1);
  EXPECT_TRUE(surface.pixels == before.pixels);
}

// A random rectangle mostly near a small surface, sometimes with an edge at
// the ends of the 32-bit range.
struct RandomDraw {
  std::int32_t left, top, right, bottom;
  bool transparent;
};

std::int32_t RandomEdge(std::mt19937& random, std::int32_t extent) {
  std::uniform_int_distribution<int> kind(0, 9);
  // One time in ten the edge is anywhere in the 32-bit range, one in ten exactly kMin or kMax, and
  // otherwise it is within a few extents of the surface.
  switch (kind(random)) {
    case 0:
      return std::uniform_int_distribution<std::int32_t>(kMin, kMax)(random);
    case 1:
      return std::uniform_int_distribution<int>(0, 1)(random) ? kMin : kMax;
    default:
      return std::uniform_int_distribution<std::int32_t>(-2 * extent, 3 * extent)(random);
  }
}

Picture RandomPicture(std::mt19937& random) {
  std::uniform_int_distribution<std::int32_t> side(1, 24);
  const std::int32_t width = side(random), height = side(random);
  const bool has_alpha = std::uniform_int_distribution<int>(0, 1)(random);
  return MakePicture(width, height, has_alpha, [&](std::int32_t, std::int32_t) {
    Pixel p = random();
    // Plenty of pure black, near black and the two alpha extremes.
    switch (random() % 6) {
      // Case 0 is pure black, case 1 is near black with green 1, case 2 is opaque, and case 3 has
      // alpha 0.
      case 0: p &= 0xFF000000u; break;
      case 1: p = (p & 0xFF000000u) | 0x000100u; break;
      case 2: p |= 0xFF000000u; break;
      case 3: p &= 0x00FFFFFFu; break;
      default: break;
    }
    return has_alpha ? p : p | 0xFF000000u;
  });
}

TEST(DrawPictureStretched, MatchesTheExactReferenceOnRandomDraws) {
  std::mt19937 random(7081);
  std::uniform_int_distribution<std::int32_t> side(1, 40);
  for (int i = 0; i < 400; ++i) {
    const Picture picture = RandomPicture(random);
    const std::int32_t width = side(random), height = side(random);
    const RandomDraw d{RandomEdge(random, width), RandomEdge(random, height),
                       RandomEdge(random, width), RandomEdge(random, height),
                       (random() % 4) != 0};
    Surface fast = PatternSurface(width, height);
    Surface slow = fast;
    const std::int32_t fast_result =
        DrawPictureStretched(fast, picture, d.left, d.top, d.right, d.bottom, d.transparent);
    const std::int32_t slow_result = testing::ReferenceDrawStretched(
        slow, picture, d.left, d.top, d.right, d.bottom, d.transparent);
    // The results must agree as well as the pixels, including -1 for an empty rectangle.
    ASSERT_EQ(fast_result, slow_result);
    ASSERT_TRUE(fast.pixels == slow.pixels)
        << "case " << i << ": " << picture.width << " x " << picture.height
        << (picture.has_alpha ? " alpha" : " keyed") << " into " << d.left << ", " << d.top
        << ", " << d.right << ", " << d.bottom << " on " << width << " x " << height;
  }
}

// The mapping belongs to the whole rectangle: a surface that shows only a
// window of a larger one, with the rectangle moved to match, gets exactly
// the pixels the larger one has there.
TEST(DrawPictureStretched, ClippedDrawEqualsTheUnclippedDrawCropped) {
  std::mt19937 random(1234);
  constexpr std::int32_t kBig = 96;
  std::uniform_int_distribution<std::int32_t> edge(-150, 250);
  std::uniform_int_distribution<std::int32_t> offset(0, kBig - 1);
  for (int i = 0; i < 300; ++i) {
    const Picture picture = RandomPicture(random);
    RandomDraw d{edge(random), edge(random), edge(random), edge(random), (random() % 4) != 0};
    // Starting at kMin + kBig leaves room to subtract an offset below kBig without leaving the
    // 32-bit range. kMax as the bottom edge stays in range when an offset of 0 or more is
    // subtracted.
    if (i % 10 == 0) d.left = kMin + kBig;  // room to move the rectangle by the offset
    if (i % 10 == 1) d.bottom = kMax;
    const std::int32_t ox = offset(random), oy = offset(random);
    // w and h are chosen so that ox + w and oy + h never exceed kBig, and the window stays inside
    // the big surface.
    const std::int32_t w = 1 + std::int32_t(random() % std::uint32_t(kBig - ox));
    const std::int32_t h = 1 + std::int32_t(random() % std::uint32_t(kBig - oy));

    Surface big = PatternSurface(kBig, kBig);
    // The pattern offset makes the small surface start with exactly the pixels the big one has in
    // that window.
    Surface small = PatternSurface(w, h, ox, oy);
    const std::int32_t big_result =
        DrawPictureStretched(big, picture, d.left, d.top, d.right, d.bottom, d.transparent);
    const std::int32_t small_result = DrawPictureStretched(
        small, picture, d.left - ox, d.top - oy, d.right - ox, d.bottom - oy, d.transparent);
    ASSERT_EQ(big_result, small_result);
    for (std::int32_t y = 0; y < h; ++y) {
      // Each row of the small surface must equal the matching window row of the big one after both
      // draws.
      ASSERT_TRUE(std::equal(small.Row(y), small.Row(y) + w, big.Row(oy + y) + ox))
          << "case " << i << " row " << y;
    }
  }
}

}  // namespace
}  // namespace kit
