/*
 * Implements the slow reference draws and the builders the tests share. FloorDivide and
 * ReferenceIndex give, in 128-bit arithmetic, the picture pixel under the centre of each screen
 * pixel. ReferenceWrite applies the opaque, colour-key or blend rule to one pixel. Both draws
 * visit every surface pixel and skip those outside the rectangle or picture.
 */
#include "reference_draw.h"

#include <algorithm>

namespace kit::testing {

std::int64_t FloorDivide(__int128 numerator, __int128 denominator) {
  __int128 quotient = numerator / denominator;
  // C++ division truncates toward zero. When there is a remainder and the signs differ, the
  // truncated quotient is one above the floor, so it is lowered: -7 / 2 truncates to -3 and
  // becomes -4.
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
  return static_cast<std::int64_t>(quotient);
}

// floor((p + 1/2 - a) / (b - a) * size), both sides doubled to stay whole.
std::int64_t ReferenceIndex(std::int64_t a, std::int64_t b, std::int64_t size, std::int64_t p) {
  // A 3-pixel picture enlarged to edges 0..4 puts screen pixel 1 at floor(3 * 3 / 8) = 1. Mirrored
  // to 4..0, pixel 0 gives floor(-21 / -8) = 2. Doubled 32-bit coordinates times the size can
  // exceed 64 bits, hence __int128.
  const __int128 numerator = (__int128{2} * p + 1 - __int128{2} * a) * size;
  return FloorDivide(numerator, __int128{2} * (b - a));
}

Pixel ReferenceWrite(const Picture& picture, bool transparent, Pixel source, Pixel target) {
  // The opaque copy forces alpha to 255 and ignores the source's own alpha.
  if (!transparent) return source | 0xFF000000u;
  if (!picture.has_alpha) {
    // The key is pure black in the three colour channels only, whatever the alpha byte holds; any
    // other colour is written opaque.
    return (source & 0x00FFFFFFu) == 0 ? target : source | 0xFF000000u;
  }
  const std::uint32_t a = AlphaOf(source);
  // Adding 127 before dividing by 255 rounds to nearest.
  auto channel = [a](std::uint32_t s, std::uint32_t d) { return (s * a + d * (255 - a) + 127) / 255; };
  return MakePixel(channel(RedOf(source), RedOf(target)), channel(GreenOf(source), GreenOf(target)),
                   channel(BlueOf(source), BlueOf(target)));
}

std::int32_t ReferenceDrawStretched(Surface& target, const Picture& picture, std::int32_t left,
                                    std::int32_t top, std::int32_t right, std::int32_t bottom,
                                    bool transparent) {
  // A rectangle with zero width or height is refused with -1 before any pixel is touched.
  if (left == right || top == bottom) return -1;
  for (std::int32_t y = 0; y < target.height; ++y) {
    // Covered rows form the half-open range [min, max), so a mirrored rectangle covers the same
    // pixels as its unmirrored twin.
    if (y < std::min(top, bottom) || y >= std::max(top, bottom)) continue;
    const std::int64_t row = ReferenceIndex(top, bottom, picture.height, y);
    for (std::int32_t x = 0; x < target.width; ++x) {
      if (x < std::min(left, right) || x >= std::max(left, right)) continue;
      const std::int64_t column = ReferenceIndex(left, right, picture.width, x);
      Pixel& out = target.Row(y)[x];
      out = ReferenceWrite(picture, transparent, picture.Row(std::int32_t(row))[column], out);
    }
  }
  return 0;
}

void ReferenceDrawPicture(Surface& target, const Picture& picture, std::int32_t x,
                          std::int32_t y, bool transparent) {
  for (std::int32_t sy = 0; sy < target.height; ++sy) {
    // The subtraction is done in 64 bits so that y = INT32_MIN cannot overflow.
    const std::int64_t row = std::int64_t{sy} - y;
    if (row < 0 || row >= picture.height) continue;
    for (std::int32_t sx = 0; sx < target.width; ++sx) {
      const std::int64_t column = std::int64_t{sx} - x;
      if (column < 0 || column >= picture.width) continue;
      Pixel& out = target.Row(sy)[sx];
      out = ReferenceWrite(picture, transparent, picture.Row(std::int32_t(row))[column], out);
    }
  }
}

Picture MakePicture(std::int32_t width, std::int32_t height, bool has_alpha,
                    const std::function<Pixel(std::int32_t, std::int32_t)>& pixel) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.has_alpha = has_alpha;
  picture.pixels.resize(std::size_t(width) * std::size_t(height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) picture.Row(y)[x] = pixel(x, y);
  }
  return picture;
}

Picture CoordinatePicture(std::int32_t width, std::int32_t height) {
  return MakePicture(width, height, false, [](std::int32_t x, std::int32_t y) {
    // The column goes in bits 10 to 19 and the row in bits 0 to 9, which holds for sides up to
    // 1024. Bit 23 is always set, so the colour is never pure black and is never keyed out.
    return 0xFF800000u | (Pixel(x) << 10) | Pixel(y);
  });
}

Surface PatternSurface(std::int32_t width, std::int32_t height, std::int32_t x_offset,
                       std::int32_t y_offset) {
  Surface surface(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // The offsets let a smaller surface start with the same pattern as a window of a larger one.
      // Unsigned arithmetic makes the wrap on the products defined.
      const std::uint32_t gx = std::uint32_t(x + x_offset), gy = std::uint32_t(y + y_offset);
      surface.Row(y)[x] = MakePixel((gx * 37 + gy * 11) & 0xFF, (gx * 5 + gy * 73) & 0xFF,
                                    (gx ^ gy) & 0xFF);
    }
  }
  return surface;
}

}  // namespace kit::testing
