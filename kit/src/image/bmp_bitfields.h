// One colour channel of a bit-field pixel, scaled exactly to 8 bits:
// a channel of n bits with value v becomes round(v * 255 / (2^n - 1)), so
// full scale is always 255 and a narrow channel is not darkened.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kit::image {

// True for zero and for masks whose set bits form one run.
constexpr bool IsContiguousMask(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint64_t run = std::uint64_t(mask) >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

class BitFieldChannel {
 public:
  // `mask` must be contiguous; a zero mask gives 0 for every pixel.
  explicit constexpr BitFieldChannel(std::uint32_t mask)
      : mask_(mask),
        shift_(mask == 0 ? 0 : std::countr_zero(mask)),
        bits_(std::popcount(mask)),
        half_(bits_ == 0 ? 0 : ((std::uint64_t{1} << bits_) - 1) / 2) {
    if (bits_ <= 8) {
      const std::uint32_t max = (1u << bits_) - 1;
      for (std::uint32_t v = 0; v <= max; ++v) {
        widen_[v] = std::uint8_t(max == 0 ? 0 : (v * 255 + max / 2) / max);
      }
    }
  }

  int bits() const { return bits_; }
  int shift() const { return shift_; }

  std::uint32_t operator()(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask_) >> shift_;
    if (bits_ <= 8) return widen_[v];
    // Division by 2^n - 1 without dividing: for y < 2^(2n),
    // floor(y / (2^n - 1)) == (y + 1 + (y >> n)) >> n, and here
    // y < 255 * 2^n + 2^n <= 2^(2n) because n > 8.
    const std::uint64_t y = std::uint64_t(v) * 255 + half_;
    return std::uint32_t((y + 1 + (y >> bits_)) >> bits_);
  }

 private:
  std::uint32_t mask_;
  int shift_;
  int bits_;
  std::uint64_t half_;
  std::array<std::uint8_t, 256> widen_{};
};

}  // namespace kit::image
