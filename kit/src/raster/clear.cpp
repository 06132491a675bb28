#include "raster/draw.h"
#include "raster/row_kernels.h"

namespace kit {

// A value that is not one repeated byte, so memset cannot do it; a plain
// std::fill stays scalar at -O2, several times slower than vector stores.
void ClearSurface(Surface& target) {
  FastestRowKernels().fill(target.pixels.data(), target.pixels.size(), MakePixel(0, 0, 0));
}

}  // namespace kit
