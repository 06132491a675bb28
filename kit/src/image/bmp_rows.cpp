/*
 * Converts uncompressed BMP rows into the picture: DecodeBmpRows picks one row converter from the
 * encoding, bit depth and masks, then calls it once per stored row. Each stored row's source
 * address comes from the padded stride, and its destination is flipped unless the rows are
 * top-down. Four-byte bit-field pixels take the fastest path their masks allow: the default masks,
 * then any three 8-bit channels, then general masks.
 */
#include "image/bmp_rows.h"

#include "image/bgr24_row.h"
#include "image/bmp_bitfields.h"
#include "image/little_endian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit::image {

namespace {

// Or-ed into a 0xAARRGGBB pixel, this sets alpha to 255.
constexpr Pixel kOpaque = 0xFF000000u;

void PaletteRow(const BmpInfo& info, const std::uint8_t* src, Pixel* dst) {
  const Pixel* palette = info.palette.data();
  const std::int32_t width = info.width;
  switch (info.bits_per_pixel) {
    case 8:
      // The palette has 256 entries, so any byte indexes it without a check.
      for (std::int32_t x = 0; x < width; ++x) dst[x] = palette[src[x]];
      break;
    case 4:
      for (std::int32_t x = 0; x < width; ++x) {
        // Two pixels per byte, high nibble first: x = 5 reads byte 2, low nibble.
        const std::uint8_t byte = src[x >> 1];
        dst[x] = palette[(x & 1) ? (byte & 0x0F) : (byte >> 4)];
      }
      break;
    default:  // 1
      for (std::int32_t x = 0; x < width; ++x) {
        // Most significant bit first: x = 10 reads byte 1, shifted right by 5.
        dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
      }
      break;
  }
}

#if defined(__SSE2__)
// The default 8-8-8 masks: the stored word is the kit's pixel once the
// fourth byte is replaced by opaque alpha.
void Xrgb32Row(const std::uint8_t* src, Pixel* dst, std::int32_t width) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  std::int32_t x = 0;
  // Four pixels per 16-byte unaligned load; the or forces each fourth byte to 0xFF.
  for (; x + 4 <= width; x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(in, opaque));
  }
  // The last width % 4 pixels, one at a time.
  for (; x < width; ++x) dst[x] = LoadLittleEndian<4>(src + 4 * x) | kOpaque;
}
#else
// The default 8-8-8 masks: the stored word is the kit's pixel once the
// fourth byte is replaced by opaque alpha.
void Xrgb32Row(const std::uint8_t* src, Pixel* dst, std::int32_t width) {
  for (std::int32_t x = 0; x < width; ++x) dst[x] = LoadLittleEndian<4>(src + 4 * x) | kOpaque;
}
#endif

// 32-bit pixels with three 8-bit channels anywhere in the word: shifts, no
// scaling.
struct ByteChannels {  // each channel's shift
  int red, green, blue;
};
void ByteChannels32Row(const std::uint8_t* src, Pixel* dst, std::int32_t width,
                       ByteChannels shifts) {
  for (std::int32_t x = 0; x < width; ++x) {
    // A shift of 24 picks the top byte, for a mask of 0xFF000000.
    const std::uint32_t v = LoadLittleEndian<4>(src + 4 * x);
    dst[x] =
        MakePixel((v >> shifts.red) & 0xFF, (v >> shifts.green) & 0xFF, (v >> shifts.blue) & 0xFF);
  }
}

struct Channels {
  BitFieldChannel red, green, blue;
};
template <int kBytes>
void BitFieldRow(const std::uint8_t* src, Pixel* dst, std::int32_t width,
                 const Channels& channels) {
  for (std::int32_t x = 0; x < width; ++x) {
    // kBytes is 2 or 4; each channel scales its own bits to 8.
    const std::uint32_t v = LoadLittleEndian<kBytes>(src + kBytes * x);
    dst[x] = MakePixel(channels.red(v), channels.green(v), channels.blue(v));
  }
}

}  // namespace

void DecodeBmpRows(const BmpInfo& info, const std::uint8_t* pixels, Picture& out) {
  // Padded to 4 bytes; used as the distance between stored rows.
  const std::uint64_t stride = BmpRowStride(info);
  const std::int32_t width = info.width;
  const std::int32_t height = info.height;
  auto row_of = [&](std::int32_t stored) {
    // Bottom-up files store the last picture row first: with height 10, stored row 0 is row 9.
    return out.Row(info.top_down ? stored : height - 1 - stored);
  };
  // 64-bit product, so a large row index times stride cannot wrap.
  auto src_of = [&](std::int32_t stored) { return pixels + std::uint64_t(stored) * stride; };

  if (info.encoding == BmpEncoding::kPalette) {
    for (std::int32_t y = 0; y < height; ++y) PaletteRow(info, src_of(y), row_of(y));
    return;
  }
  if (info.encoding == BmpEncoding::kRgb24) {
    for (std::int32_t y = 0; y < height; ++y) ConvertBgr24Row(src_of(y), row_of(y), width);
    return;
  }

  // Built once here, not per row or per pixel.
  const Channels channels{BitFieldChannel(info.masks[0]), BitFieldChannel(info.masks[1]),
                          BitFieldChannel(info.masks[2])};
  if (info.bits_per_pixel == 16) {
    for (std::int32_t y = 0; y < height; ++y) BitFieldRow<2>(src_of(y), row_of(y), width, channels);
    return;
  }
  // Exactly the default masks: the word only needs alpha set.
  if (info.masks[0] == 0xFF0000 && info.masks[1] == 0x00FF00 && info.masks[2] == 0x0000FF) {
    for (std::int32_t y = 0; y < height; ++y) Xrgb32Row(src_of(y), row_of(y), width);
    return;
  }
  if (channels.red.bits() == 8 && channels.green.bits() == 8 && channels.blue.bits() == 8) {
    const ByteChannels shifts{channels.red.shift(), channels.green.shift(), channels.blue.shift()};
    for (std::int32_t y = 0; y < height; ++y) {
      ByteChannels32Row(src_of(y), row_of(y), width, shifts);
    }
    return;
  }
  for (std::int32_t y = 0; y < height; ++y) BitFieldRow<4>(src_of(y), row_of(y), width, channels);
}

}  // namespace kit::image
