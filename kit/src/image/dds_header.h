// The DDS file header ("DDS " and the 124-byte surface description),
// checked and reduced to one uncompressed picture read by bit masks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/dds_channel.h"
#include "image/decode_error.h"
#include "image/decoders.h"

namespace kit::image {

struct DdsInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int pixel_bytes = 0;          // 1 to 4
  std::uint64_t row_stride = 0;  // the pitch, or width x pixel_bytes
  std::size_t data_offset = 0;
  bool has_alpha = false;
  // 32-bit pixels laid out as the kit's own 0xAARRGGBB (alpha or unused top
  // byte), so rows can be copied as they are.
  bool native_layout = false;
  // Luminance reads one mask into all three; alpha-only reads them as 0;
  // without alpha the alpha channel reads as 255.
  MaskChannel red, green, blue, alpha;
};

// kNotThisFormat without the magic; kTruncated when the header or the first
// image's pixels are not all there; kUnsupported for compressed (FourCC),
// palette and other pixel formats that are not plain masks; kBadHeader for
// size fields or masks that contradict themselves; kTooLarge beyond the cap.
DecodeError ParseDdsHeader(FileBytes file, DdsInfo& info);

}  // namespace kit::image
