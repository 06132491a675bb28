/*
 * ClearSurface fills with opaque black through std::fill. DrawPicture draws nothing, and
 * DrawPictureStretched only returns -1 for a zero-width or zero-height rectangle and 0 otherwise.
 */
#include "raster/draw.h"

#include <algorithm>

namespace kit {

void ClearSurface(Surface& target) {
  std::fill(target.pixels.begin(), target.pixels.end(), MakePixel(0, 0, 0));
}

void DrawPicture(Surface&, const Picture&, std::int32_t, std::int32_t, bool) {}

std::int32_t DrawPictureStretched(Surface&, const Picture&, std::int32_t left,
                                  std::int32_t top, std::int32_t right,
                                  std::int32_t bottom, bool) {
  if (left == right || top == bottom) return -1;
  return 0;
}

}  // namespace kit
