#include "raster/axis_span.h"

#include <algorithm>

namespace kit {

AxisSpan VisibleSpan(std::int64_t a, std::int64_t b, std::int32_t limit) {
  const std::int64_t low = std::max<std::int64_t>(std::min(a, b), 0);
  const std::int64_t high = std::min<std::int64_t>(std::max(a, b), limit);
  if (high <= low) return {};
  return {static_cast<std::int32_t>(low), static_cast<std::int32_t>(high - low)};
}

// Counting t from the edge a in the direction of b (t = p - a upright,
// t = a - 1 - p mirrored), both orientations share one rule:
// index = floor((2t + 1) * size / (2n)) with n = |b - a|. Successive t add
// 2 * size to the numerator, so after one exact division the table is filled
// by carrying a remainder, with no division per entry.
void FillPictureIndices(std::int64_t a, std::int64_t b, std::int32_t size, AxisSpan span,
                        std::uint32_t* index) {
  const bool upright = a < b;
  const std::uint64_t n = static_cast<std::uint64_t>(upright ? b - a : a - b);
  const std::uint64_t divisor = 2 * n;  // up to 2^33
  const std::int64_t t0 = upright ? span.first - a : a - span.first - span.count;

  // (2 * t0 + 1) needs up to 34 bits and size 31, so the first product
  // gets 128 bits; everything after it stays below 2^35.
  const unsigned __int128 numerator =
      static_cast<unsigned __int128>(2 * static_cast<std::uint64_t>(t0) + 1) *
      static_cast<std::uint32_t>(size);
  std::uint64_t quotient = static_cast<std::uint64_t>(numerator / divisor);
  std::uint64_t remainder = static_cast<std::uint64_t>(numerator % divisor);
  const std::uint64_t step = 2 * static_cast<std::uint64_t>(size);
  const std::uint64_t step_quotient = step / divisor;
  const std::uint64_t step_remainder = step % divisor;

  const std::int32_t count = span.count;
  for (std::int32_t i = 0; i < count; ++i) {
    index[upright ? i : count - 1 - i] = static_cast<std::uint32_t>(quotient);
    remainder += step_remainder;
    const bool carry = remainder >= divisor;
    quotient += step_quotient + carry;
    // A select, not a multiply by the carry: this is the loop's critical path.
    remainder = carry ? remainder - divisor : remainder;
  }
}

}  // namespace kit
