// The 18-byte TGA header, checked and reduced to what decoding needs.
// TGA has no signature, so the header's limits are what tells a TGA file
// from any other: they are kept strict, so that random bytes rarely pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/decode_error.h"
#include "image/decoders.h"

namespace kit::image {

struct TgaInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool run_length = false;    // types 9 and 10
  bool colour_mapped = false;  // types 1 and 9
  int pixel_bytes = 0;         // bytes per stored pixel (an index when colour-mapped)
  int colour_bytes = 0;        // bytes per colour: map entry or true-colour pixel
  std::uint32_t map_first = 0;   // index of the first colour-map entry
  std::uint32_t map_length = 0;  // entries in the colour map
  std::size_t map_offset = 0;    // where the colour map starts in the file
  std::size_t data_offset = 0;   // where the pixel data starts
  bool right_to_left = false;  // descriptor bit 4
  bool top_down = false;       // descriptor bit 5
  bool has_alpha = false;      // 32-bit colours only
};

// kNotThisFormat when the header fails the limits; kUnsupported for an
// interleaved file; kBadHeader for an empty colour map; kTruncated when the
// image ID or the colour map runs past the end of the file.
DecodeError ParseTgaHeader(FileBytes file, TgaInfo& info);

}  // namespace kit::image
