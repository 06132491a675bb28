// The second phase for run-length-encoded BMP pixels (RLE8 and RLE4).
#pragma once

#include "image/bmp_info.h"
#include "picture.h"

namespace kit::image {

// Decodes `data` (everything from the pixel offset to the end of the file)
// into `out`, already sized and filled with opaque black. Pixels that the
// data skips (deltas, early end-of-line or end-of-bitmap, data that ends
// early) stay black. Runs and deltas past the right edge or the top are
// clipped: nothing is written outside the picture, and decoding goes on at
// the next end-of-line.
void DecodeBmpRle(const BmpInfo& info, FileBytes data, Picture& out);

}  // namespace kit::image
