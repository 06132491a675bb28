// One channel of a packed pixel, named by a bit mask as DDS pixel formats
// name them, brought to 8 bits the way the kit does everywhere: fewer bits
// are widened by repeating them (so the largest value becomes 255), more
// bits are reduced by keeping the top 8 (as 16-bit PNG and raw BGRA are).
#pragma once

#include <array>
#include <cstdint>

namespace kit::image {

class MaskChannel {
 public:
  // A channel that reads as `value` whatever the pixel holds.
  static MaskChannel Constant(std::uint8_t value);
  // False when the mask is zero or its bits are not one contiguous run.
  static bool FromMask(std::uint32_t mask, MaskChannel& out);

  std::uint32_t operator()(std::uint32_t pixel) const { return table_[(pixel >> shift_) & kept_]; }

 private:
  std::uint32_t shift_ = 0;  // to the lowest of the (at most 8) bits kept
  std::uint32_t kept_ = 0;   // mask of the kept bits after the shift
  std::array<std::uint8_t, 256> table_{};  // kept bits to the 8-bit value
};

}  // namespace kit::image
