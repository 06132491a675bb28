/*
 * Tests DrawPicture, the unscaled draw, against ReferenceDrawPicture and against
 * DrawPictureStretched, and tests ClearSurface. Each test draws on copies of one pattern surface
 * and compares whole pixel vectors, so a stray or missing write anywhere fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "raster/draw.h"
#include "reference_draw.h"

namespace kit {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The cases place the 37 x 23 picture on a 50 x 40 surface. -36 leaves one column in view and -37
// leaves none; 49, 39 leaves one pixel and 50, 40 leaves none. The kMax and kMin positions would
// overflow x + width in 32 bits, and the reference stays exact by subtracting in 64 bits.
TEST(DrawPicture, ClipsAtEveryPositionWithoutOverflow) {
  struct Case {
    std::int32_t x, y;
  } cases[] = {
      {0, 0},       {5, 7},       {-36, 0},    {-37, 0},   {0, -22},       {49, 39},
      {50, 40},     {-10, -10},   {20, 30},    {kMax, 0},  {0, kMax},      {kMax - 3, kMax},
      {kMin, 0},    {0, kMin},    {kMin, kMin}, {kMax, kMin}, {-kMax, 10},
  };
  const Picture picture = testing::CoordinatePicture(37, 23);
  for (const Case& c : cases) {
    for (bool transparent : {false, true}) {
      Surface fast = testing::PatternSurface(50, 40);
      Surface slow = fast;
      DrawPicture(fast, picture, c.x, c.y, transparent);
      testing::ReferenceDrawPicture(slow, picture, c.x, c.y, transparent);
      EXPECT_TRUE(fast.pixels == slow.pixels) << c.x << ", " << c.y;
    }
  }
}

// Where x + width stays in range the plain draw is the stretched draw of a
// rectangle of the picture's own size.
TEST(DrawPicture, EqualsTheStretchedDrawAtThePictureSize) {
  std::mt19937 random(99);
  // Sides up to 30 with positions in -40..70 keep x + width in range. The positions also put the
  // picture past each edge of the 40 x 30 surface and wholly off it.
  std::uniform_int_distribution<std::int32_t> side(1, 30), position(-40, 70);
  for (int i = 0; i < 200; ++i) {
    const std::int32_t width = side(random), height = side(random);
    const bool has_alpha = random() % 2;
    const Picture picture = testing::MakePicture(width, height, has_alpha, [&](auto, auto) {
      // About a third of the pixels keep only the alpha byte, which makes black, the colour key.
      // Pictures without alpha get an opaque top byte.
      const Pixel p = random() % 3 == 0 ? random() & 0xFF000000u : Pixel(random());
      return has_alpha ? p : p | 0xFF000000u;
    });
    const std::int32_t x = position(random), y = position(random);
    const bool transparent = random() % 2;
    Surface plain = testing::PatternSurface(40, 30);
    Surface stretched = plain;
    Surface reference = plain;
    DrawPicture(plain, picture, x, y, transparent);
    DrawPictureStretched(stretched, picture, x, y, x + width, y + height, transparent);
    testing::ReferenceDrawPicture(reference, picture, x, y, transparent);
    ASSERT_TRUE(plain.pixels == reference.pixels) << "case " << i;
    ASSERT_TRUE(plain.pixels == stretched.pixels) << "case " << i;
  }
}

TEST(DrawPicture, EmptyPictureDrawsNothing) {
  Surface surface = testing::PatternSurface(8, 8);
  const Surface before = surface;
  // A default Picture has no pixels, and the surface must be left exactly as it was.
  DrawPicture(surface, Picture{}, 0, 0, false);
  EXPECT_TRUE(surface.pixels == before.pixels);
}

TEST(ClearSurface, FillsWithOpaqueBlack) {
  Surface surface = testing::PatternSurface(33, 17);
  ClearSurface(surface);
  for (Pixel p : surface.pixels) ASSERT_EQ(p, 0xFF000000u);
}

}  // namespace
}  // namespace kit
