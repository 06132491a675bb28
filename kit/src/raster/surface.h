// A CPU drawing surface in the kit's pixel layout (see picture.h).
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace kit {

struct Surface {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Pixel> pixels;  // width * height, top row first

  Surface() = default;
  Surface(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), MakePixel(0, 0, 0)) {}

  Pixel* Row(std::int32_t y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
  const Pixel* Row(std::int32_t y) const {
    return pixels.data() + std::size_t(y) * std::size_t(width);
  }
};

}  // namespace kit
