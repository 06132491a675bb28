#include "image/dds_channel.h"

#include <algorithm>
#include <bit>

namespace kit::image {

namespace {

// v of `bits` bits (1..8) to 8 bits by repeating its pattern from the top.
std::uint8_t Replicate(std::uint32_t v, int bits) {
  std::uint32_t result = 0;
  int filled = 0;
  while (filled < 8) {
    result = (result << bits) | v;
    filled += bits;
  }
  return static_cast<std::uint8_t>(result >> (filled - 8));
}

}  // namespace

MaskChannel MaskChannel::Constant(std::uint8_t value) {
  MaskChannel channel;
  channel.table_[0] = value;
  return channel;
}

bool MaskChannel::FromMask(std::uint32_t mask, MaskChannel& out) {
  if (mask == 0) return false;
  const int low = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // 64 bits, so that a full 32-bit mask does not shift out of range.
  if ((std::uint64_t{mask} >> low) != (std::uint64_t{1} << bits) - 1) return false;
  const int kept = std::min(bits, 8);
  out = MaskChannel{};
  out.shift_ = static_cast<std::uint32_t>(low + bits - kept);
  out.kept_ = (1u << kept) - 1;
  for (std::uint32_t v = 0; v <= out.kept_; ++v) out.table_[v] = Replicate(v, kept);
  return true;
}

}  // namespace kit::image
