// Builds little-endian test files byte by byte, so each case shows its fault.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace kit::image::testing {

class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  ByteBuilder& U16(std::uint16_t v) { return U8(std::uint8_t(v)).U8(std::uint8_t(v >> 8)); }
  ByteBuilder& U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
  ByteBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  ByteBuilder& Text(std::string_view s) {
    for (char c : s) U8(static_cast<std::uint8_t>(c));
    return *this;
  }
  ByteBuilder& Bytes(std::initializer_list<std::uint8_t> list) {
    bytes_.insert(bytes_.end(), list);
    return *this;
  }
  ByteBuilder& Repeat(std::uint8_t v, std::size_t n) {
    bytes_.insert(bytes_.end(), n, v);
    return *this;
  }
  // Overwrites a 32-bit field already written (sizes known only at the end).
  ByteBuilder& PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = std::uint8_t(v >> (8 * i));
    return *this;
  }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  operator const std::vector<std::uint8_t>&() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace kit::image::testing
