#include "frame_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <kit/kit.h>

namespace {

// Half of the 670 x 660 screen.
constexpr std::int32_t kCentreX = 335;
constexpr std::int32_t kCentreY = 330;

// Truncation toward zero to 32 bits. Converting an out-of-range double is
// undefined, and nothing bounds the scale or the offsets, so a very
// elongated picture enlarged long enough, or an offset near the end of its
// range, gets there. Such values saturate: a picture grown past the range
// keeps covering the screen as it did just before, where wrapping would
// suddenly shrink or mirror it. NaN (unreachable from the keys) gives 0.
std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Signed division truncates toward zero: half(-127) is -63, not -64.
std::int32_t Half(std::int32_t size) { return size / 2; }

// Only the longer side gets a factor, the whole quotient of the two sides,
// so a picture twice as long as it is high stretches faster along its length.
float LongerSideFactor(std::int32_t longer, std::int32_t shorter) {
  return static_cast<float>(longer / shorter);
}

// In double from the stored floats, with no rounding to float on the way:
// 800 x 600 after Backspace must come out 823 x 617, not 824 x 618.
double ScaledSide(std::int32_t side, float factor, float scale) {
  const double exactSide = static_cast<double>(side);
  return exactSide + (exactSide * static_cast<double>(factor)) * static_cast<double>(scale);
}

// The base is an exact integer; the grow and the offset are added in double
// and the edge is rounded to float once. Rounding decides the pixel: an edge
// of 654.9999999 is stored as 655 and drawn from column 655.
float Edge(std::int64_t base, double grow, std::int32_t offset) {
  return static_cast<float>((static_cast<double>(base) + grow) + static_cast<double>(offset));
}

}  // namespace

bool UpdateFrameGeometry(ViewerState& state) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (QueryImageSize(state.shownImage, &width, &height) != 0) return false;
  // The factor divides one side by the other; a side of 0 would divide by
  // zero. Only a misbehaving picture source reports one, and such a picture
  // is shown like one that failed to load.
  if (width <= 0 || height <= 0) return false;

  state.aspectX = 1.0f;
  state.aspectY = 1.0f;
  if (width < height) state.aspectY = LongerSideFactor(height, width);
  if (height < width) state.aspectX = LongerSideFactor(width, height);

  const std::int32_t scaledWidth = TruncateToInt32(ScaledSide(width, state.aspectX, state.scale));
  const std::int32_t scaledHeight =
      TruncateToInt32(ScaledSide(height, state.aspectY, state.scale));
  state.drawWidth = scaledWidth;
  state.drawHeight = scaledHeight;

  // Right minus left is W - 1, so with no grow the picture covers W - 1
  // columns under the draw's exclusive right edge. In 64 bits the bases are
  // exact for any 32-bit W and H.
  const std::int64_t leftBase = std::int64_t{kCentreX} - Half(scaledWidth);
  const std::int64_t rightBase = leftBase + scaledWidth - 1;
  const std::int64_t topBase = std::int64_t{kCentreY} - Half(scaledHeight);
  const std::int64_t bottomBase = topBase + scaledHeight - 1;
  state.drawLeft = Edge(leftBase, -static_cast<double>(state.growX), state.offsetX);
  state.drawRight = Edge(rightBase, static_cast<double>(state.growX), state.offsetX);
  state.drawTop = Edge(topBase, -static_cast<double>(state.growY), state.offsetY);
  state.drawBottom = Edge(bottomBase, static_cast<double>(state.growY), state.offsetY);
  return true;
}

void DrawShownImage(const ViewerState& state) {
  DrawImageStretched(TruncateToInt32(state.drawLeft), TruncateToInt32(state.drawTop),
                     TruncateToInt32(state.drawRight), TruncateToInt32(state.drawBottom),
                     state.shownImage, 1);
}
