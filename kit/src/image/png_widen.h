// Widening the 8-bit rows libpng leaves (grey, RGB or RGBA samples at the
// start of a picture row) to the kit's pixels, in place.
#pragma once

#include <cstddef>

#include "picture.h"

namespace kit::image {

// `row` holds width x channels bytes of samples at its start (channels 1, 3
// or 4) and room for width pixels; afterwards it holds the pixels, with
// alpha 0xFF unless the samples carry alpha.
void WidenPngRow(Pixel* row, std::size_t width, int channels);

}  // namespace kit::image
