// 24-bit pixels stored blue, green, red (BMP and TGA rows) to the kit's
// opaque pixels: the loop plain 24-bit files spend nearly all their time in.
#pragma once

#include <cstdint>

#include "picture.h"

namespace kit::image {

// Converts `count` pixels from `src`, which holds exactly count * 3 bytes.
void ConvertBgr24Row(const std::uint8_t* src, Pixel* dst, std::int32_t count);

}  // namespace kit::image
