// One axis of a draw: which screen positions are visible and which picture
// index each of them shows. Both draws reduce to this per axis, so the
// mapping is worked out once, in wide integers, before any pixel is touched.
#pragma once

#include <cstdint>

namespace kit {

struct AxisSpan {
  std::int32_t first = 0;  // first visible screen position
  std::int32_t count = 0;  // visible positions; 0 when none
};

// The positions between edges a and b (the larger one exclusive, in either
// order) that lie in 0..limit-1. 64-bit edges so that callers can pass
// x + width without it wrapping.
AxisSpan VisibleSpan(std::int64_t a, std::int64_t b, std::int32_t limit);

// For a stretched axis from edge a to edge b (a != b; b < a mirrors) over a
// picture of `size` pixels, writes into index[i] the picture index shown at
// screen position span.first + i: floor((p + 0.5 - a) / (b - a) * size),
// exactly. A centre that falls on a border between two picture pixels takes
// the later one in the direction of travel from a to b. `span` must be a
// non-empty span returned by VisibleSpan(a, b, ...).
void FillPictureIndices(std::int64_t a, std::int64_t b, std::int32_t size, AxisSpan span,
                        std::uint32_t* index);

}  // namespace kit
