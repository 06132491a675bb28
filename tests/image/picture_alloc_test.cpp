/*
 * Checks the picture size cap and allocation. It covers which width and height pairs pass, that an
 * accepted allocation sets the size and fills each pixel, and that a refused allocation leaves the
 * picture empty.
 */
#include "image/picture_alloc.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kit::image {
namespace {

// The largest accepted case is exactly 2^28 pixels, and one more column refuses it. Zero, negative
// and past-int32 sides fail whatever the other side is, and 0x7FFFFFFF squared must be refused
// rather than wrapping.
TEST(PictureAlloc, RefusesSizesOutsideTheCap) {
  struct Case {
    std::int64_t width, height;
    bool acceptable;
  } cases[] = {
      {1, 1, true},
      {0, 1, false},
      {1, 0, false},
      {-1, 5, false},
      {std::int64_t{1} << 31, 1, false},         // past int32
      {std::int64_t{1} << 14, std::int64_t{1} << 14, true},  // exactly 2^28
      {(std::int64_t{1} << 14) + 1, std::int64_t{1} << 14, false},
      {std::int64_t{0x7FFFFFFF}, std::int64_t{0x7FFFFFFF}, false},  // product needs 62 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAcceptablePictureSize(c.width, c.height), c.acceptable)
        << c.width << " x " << c.height;
  }
}

TEST(PictureAlloc, OpaqueBlackFillAndTooLarge) {
  Picture p;
  ASSERT_EQ(AllocatePicture(p, 3, 2, false, PixelFill::kOpaqueBlack), DecodeError::kNone);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 2);
  ASSERT_EQ(p.pixels.size(), 6u);
  // The alpha sits in the top byte, so opaque black is 0xFF000000.
  for (Pixel px : p.pixels) EXPECT_EQ(px, 0xFF000000u);
  // 2^20 x 2^20 is 2^40 pixels, so the call fails with kTooLarge, and the 3 x 2 picture from the
  // first call is cleared rather than kept.
  EXPECT_EQ(AllocatePicture(p, 1 << 20, 1 << 20, false, PixelFill::kUninitialised),
            DecodeError::kTooLarge);
  EXPECT_TRUE(p.pixels.empty());
  EXPECT_EQ(p.width, 0);
}

}  // namespace
}  // namespace kit::image
