// The row is widened from its right end: a pixel's samples start at byte
// channels * x and the pixel is stored from byte 4 * x, so no store reaches
// samples still to be read.
//
// The byte loop costs about as much as libpng's own transformations would,
// a few per cent of a whole PNG decode; with SSSE3 one byte shuffle widens
// four pixels.
#include "image/png_widen.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KIT_PNG_WIDEN_SSSE3 1
#endif

namespace kit::image {

namespace {

void WidenBytes(const std::uint8_t* samples, Pixel* row, std::size_t begin, std::size_t end,
                int channels) {
  switch (channels) {
    case 1:
      for (std::size_t x = end; x-- > begin;) row[x] = MakePixel(samples[x], samples[x], samples[x]);
      break;
    case 3:
      for (std::size_t x = end; x-- > begin;) {
        const std::uint8_t* s = samples + 3 * x;
        row[x] = MakePixel(s[0], s[1], s[2]);
      }
      break;
    default:
      for (std::size_t x = end; x-- > begin;) {
        const std::uint8_t* s = samples + 4 * x;
        row[x] = MakePixel(s[0], s[1], s[2], s[3]);
      }
      break;
  }
}

#ifdef KIT_PNG_WIDEN_SSSE3

// Widens the pixels [0, end) four at a time; end is a multiple of four and
// every load stays inside the row. Pixel bytes in memory are B, G, R, A.
__attribute__((target("ssse3"))) void WidenFours(const std::uint8_t* samples, Pixel* row,
                                                 std::size_t end, int channels) {
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  if (channels == 1) {
    const __m128i order = _mm_setr_epi8(0, 0, 0, -1, 1, 1, 1, -1, 2, 2, 2, -1, 3, 3, 3, -1);
    for (std::size_t x = end; x > 0;) {
      x -= 4;
      std::int32_t four;
      std::memcpy(&four, samples + x, 4);
      const __m128i pixels = _mm_shuffle_epi8(_mm_cvtsi32_si128(four), order);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(pixels, opaque));
    }
  } else if (channels == 3) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    for (std::size_t x = end; x > 0;) {
      x -= 4;
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 3 * x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                       _mm_or_si128(_mm_shuffle_epi8(bytes, order), opaque));
    }
  } else {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    for (std::size_t x = end; x > 0;) {
      x -= 4;
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 4 * x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_shuffle_epi8(bytes, order));
    }
  }
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif

}  // namespace

void WidenPngRow(Pixel* row, std::size_t width, int channels) {
  const auto* samples = reinterpret_cast<const std::uint8_t*>(row);
#ifdef KIT_PNG_WIDEN_SSSE3
  if (HasSsse3()) {
    // Groups of four whose 16-byte load (4 bytes for grey) ends inside the
    // row's 4 x width bytes; the pixels right of them go one by one, first.
    const std::size_t load_bytes = channels == 1 ? 4 : 16;
    std::size_t fours = width / 4 * 4;
    while (fours > 0 && (fours - 4) * std::size_t(channels) + load_bytes > 4 * width) fours -= 4;
    WidenBytes(samples, row, fours, width, channels);
    WidenFours(samples, row, fours, channels);
    return;
  }
#endif
  WidenBytes(samples, row, 0, width, channels);
}

}  // namespace kit::image
