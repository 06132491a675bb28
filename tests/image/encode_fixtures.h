// Encodes small PNG and JPEG files in memory with libpng and libjpeg, so
// decoder tests can build exactly the file each case needs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kit::image::testing {

struct PngExtras {
  std::vector<std::array<std::uint8_t, 3>> palette = {};  // PLTE (colour type 3)
  // tRNS: {grey} for colour type 0, {red, green, blue} for type 2, one alpha
  // per palette entry (possibly fewer) for type 3. Empty: no tRNS chunk.
  std::vector<std::uint16_t> trns = {};
  bool interlaced = false;
};

// `samples` holds width x height pixels, row by row, each with as many
// samples as the colour type has channels (grey 1, RGB 3, palette 1 index,
// grey+alpha 2, RGBA 4), every sample a value of `bit_depth` bits.
std::vector<std::uint8_t> EncodePng(int width, int height, int colour_type, int bit_depth,
                                    const std::vector<std::uint16_t>& samples,
                                    const PngExtras& extras = {});

// `samples` holds width x height pixels of `components` bytes each: 1 grey,
// 3 RGB, 4 CMYK (written as given, with libjpeg's Adobe marker).
std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components,
                                     const std::vector<std::uint8_t>& samples, int quality,
                                     bool progressive = false);

}  // namespace kit::image::testing
