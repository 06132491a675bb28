// The second phase for uncompressed BMP pixels.
#pragma once

#include <cstdint>

#include "image/bmp_info.h"
#include "picture.h"

namespace kit::image {

// Converts every stored row into `out`, already sized to info's width and
// height. The caller has checked that height * BmpRowStride(info) bytes
// start at `pixels`, so the row loops run without bounds checks.
void DecodeBmpRows(const BmpInfo& info, const std::uint8_t* pixels, Picture& out);

}  // namespace kit::image
