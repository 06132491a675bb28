// The first phase of BMP decoding: every header field the pixels depend on,
// read and checked against the file before anything is allocated.
#pragma once

#include <array>
#include <cstdint>

#include "image/decode_error.h"
#include "image/decoders.h"
#include "picture.h"

namespace kit::image {

enum class BmpEncoding {
  kPalette,    // 1, 4 or 8 bits per pixel, uncompressed
  kRle8,       // 8 bits per pixel, run-length encoded
  kRle4,       // 4 bits per pixel, run-length encoded
  kRgb24,      // 24 bits per pixel, blue, green, red
  kBitFields,  // 16 or 32 bits per pixel, channels given by masks
};

struct BmpInfo {
  std::int32_t width = 0;   // > 0
  std::int32_t height = 0;  // > 0; the stored sign only gives the row order
  bool top_down = false;    // rows stored from the top
  int bits_per_pixel = 0;
  BmpEncoding encoding = BmpEncoding::kPalette;
  // Red, green and blue masks for kBitFields (the defaults when the file
  // gives none). A fourth, alpha mask is never kept: a BMP has no alpha.
  std::array<std::uint32_t, 3> masks{};
  // Indexed by any 8-bit value: entries the file does not hold are opaque
  // black, so an index past the palette needs no check per pixel.
  std::array<Pixel, 256> palette{};
  std::uint64_t pixel_offset = 0;  // where the pixel data starts; may lie past the end
};

// Reads the file header, the info header (every known version), the masks
// and the palette. kNotThisFormat when the file does not begin with "BM".
DecodeError ParseBmpInfo(FileBytes file, BmpInfo& info);

// Bytes per stored row of an uncompressed picture: rows pad to 4 bytes.
inline std::uint64_t BmpRowStride(const BmpInfo& info) {
  return (std::uint64_t(info.width) * std::uint64_t(info.bits_per_pixel) + 31) / 32 * 4;
}

}  // namespace kit::image
