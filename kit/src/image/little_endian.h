// The one little-endian load, shared by ByteReader and by the row loops
// whose bounds the headers have already checked. Shifts, so that it means
// little-endian on every host and needs no alignment; compilers turn it into
// one load where the host is little-endian.
#pragma once

#include <cstdint>

namespace kit::image {

template <int kBytes>
inline std::uint32_t LoadLittleEndian(const std::uint8_t* p) {
  static_assert(kBytes >= 1 && kBytes <= 4);
  std::uint32_t v = p[0];
  if constexpr (kBytes > 1) v |= std::uint32_t(p[1]) << 8;
  if constexpr (kBytes > 2) v |= std::uint32_t(p[2]) << 16;
  if constexpr (kBytes > 3) v |= std::uint32_t(p[3]) << 24;
  return v;
}

}  // namespace kit::image
