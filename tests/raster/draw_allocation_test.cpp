#include <gtest/gtest.h>

#include <cstdint>

#include "allocation_count.h"
#include "raster/draw.h"
#include "reference_draw.h"

namespace kit {
namespace {

// Once a draw of each kind has run, drawing the same rectangles again (as
// every frame does) allocates nothing, whichever kernel path they take.
TEST(Draws, AllocateNothingOnceTheFirstHasRun) {
  Surface surface(670, 660);
  const Picture opaque = testing::CoordinatePicture(64, 48);
  const Picture alpha = testing::MakePicture(64, 48, true, [](std::int32_t x, std::int32_t y) {
    return MakePixel(std::uint32_t(x), std::uint32_t(y), 7, std::uint32_t(x * 4));
  });
  const struct {
    std::int32_t left, top, right, bottom;
  } rectangles[] = {
      {15, 90, 655, 570},     // enlarged
      {655, 570, 15, 90},     // enlarged, mirrored
      {300, 300, 364, 348},   // unscaled
      {364, 348, 300, 300},   // unscaled, mirrored
      {300, 300, 320, 310},   // reduced
      {-5000, -5000, 9000, 9000},  // far larger than the surface
  };
  auto frame = [&] {
    ClearSurface(surface);
    DrawPicture(surface, opaque, 0, 0, false);
    for (const auto& r : rectangles) {
      for (const Picture* picture : {&opaque, &alpha}) {
        DrawPictureStretched(surface, *picture, r.left, r.top, r.right, r.bottom, true);
      }
    }
  };
  frame();
  const std::size_t before = testing::AllocationCount();
  frame();
  frame();
  EXPECT_EQ(testing::AllocationCount(), before);
}

}  // namespace
}  // namespace kit
