/*
 * Checks a requested size against int32 sides and the pixel cap, then sizes a picture's pixels
 * (opaque black or unset), reporting refusal or allocation failure as a DecodeError.
 */
#include "image/picture_alloc.h"

#include <limits>
#include <new>

namespace kit::image {

bool IsAcceptablePictureSize(std::int64_t width, std::int64_t height) {
  constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
  // Sides are checked before multiplying: 70000 x 70000 passes here, but its 4.9e9 product fails
  // the 2^28 cap below.
  if (width <= 0 || height <= 0 || width > kIntMax || height > kIntMax) return false;
  // Both factors are below 2^31, so the product fits in 63 bits.
  return width * height <= kMaxPicturePixels;
}

DecodeError AllocatePicture(Picture& out, std::int64_t width,
                            std::int64_t height, bool has_alpha, PixelFill fill) {
  out = Picture{};
  if (!IsAcceptablePictureSize(width, height)) return DecodeError::kTooLarge;
  try {
    const auto count = static_cast<std::size_t>(width * height);
    if (fill == PixelFill::kOpaqueBlack) {
      out.pixels.assign(count, MakePixel(0, 0, 0));
    } else {
      out.pixels.resize(count);
    }
  } catch (const std::bad_alloc&) {
    // Leaves out empty after a failed allocation, as on every failure.
    out = Picture{};
    return DecodeError::kOutOfMemory;
  }
  out.width = static_cast<std::int32_t>(width);
  out.height = static_cast<std::int32_t>(height);
  out.has_alpha = has_alpha;
  return DecodeError::kNone;
}

}  // namespace kit::image
