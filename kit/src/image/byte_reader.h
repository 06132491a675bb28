// A bounds-checked little-endian reader over a file held in memory.
// The first read past the end latches a failure: every later read returns
// zeros, so a decoder can read a whole header and test ok() once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/little_endian.h"

namespace kit::image {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data, std::size_t pos = 0)
      : data_(data), pos_(pos <= data.size() ? pos : data.size()), ok_(pos <= data.size()) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }
  std::span<const std::uint8_t> data() const { return data_; }

  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return data_[pos_++];
  }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    const auto v = static_cast<std::uint16_t>(LoadLittleEndian<2>(data_.data() + pos_));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    const std::uint32_t v = LoadLittleEndian<4>(data_.data() + pos_);
    pos_ += 4;
    return v;
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // The next n bytes, or an empty span (and the failure latched) when fewer remain.
  std::span<const std::uint8_t> Bytes(std::size_t n) {
    if (!Need(n)) return {};
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  void Skip(std::size_t n) {
    if (Need(n)) pos_ += n;
  }
  // Moves to an absolute offset; an offset past the end latches the failure.
  void Seek(std::size_t pos) {
    if (pos > data_.size()) {
      Fail();
      return;
    }
    pos_ = pos;
  }
  void Fail() {
    ok_ = false;
    pos_ = data_.size();
  }

 private:
  // Compares without subtracting from n, so a huge n cannot wrap.
  bool Need(std::size_t n) {
    if (!ok_ || n > data_.size() - pos_) {
      Fail();
      return false;
    }
    return true;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_;
  bool ok_;
};

}  // namespace kit::image
