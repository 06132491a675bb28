#include "image/bgr24_row.h"

#include "image/little_endian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit::image {

namespace {

constexpr Pixel kOpaque = 0xFF000000u;

inline Pixel Bgr24Pixel(const std::uint8_t* p) { return MakePixel(p[2], p[1], p[0]); }

}  // namespace

#if defined(__SSE2__)
// Four pixels per step from one 16-byte load, each pixel's three bytes
// shifted up into their own 32-bit lane. The load at pixel x reads bytes 3x
// to 3x + 15, which stay inside the row while x + 6 <= count; the last few
// pixels go one by one.
void ConvertBgr24Row(const std::uint8_t* src, Pixel* dst, std::int32_t count) {
  const __m128i lane0 = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
  const __m128i lane1 = _mm_setr_epi32(0, 0x00FFFFFF, 0, 0);
  const __m128i lane2 = _mm_setr_epi32(0, 0, 0x00FFFFFF, 0);
  const __m128i lane3 = _mm_setr_epi32(0, 0, 0, 0x00FFFFFF);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  std::int32_t x = 0;
  for (; x + 6 <= count; x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    __m128i out = _mm_or_si128(_mm_and_si128(in, lane0), opaque);
    out = _mm_or_si128(out, _mm_and_si128(_mm_slli_si128(in, 1), lane1));
    out = _mm_or_si128(out, _mm_and_si128(_mm_slli_si128(in, 2), lane2));
    out = _mm_or_si128(out, _mm_and_si128(_mm_slli_si128(in, 3), lane3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
  }
  for (; x < count; ++x) dst[x] = Bgr24Pixel(src + 3 * x);
}
#else
// Four bytes from each pixel's first: the fourth belongs to the next pixel
// and is overwritten by the opaque alpha. The last pixel is read on its
// own, since its fourth byte may lie past the row's bytes.
void ConvertBgr24Row(const std::uint8_t* src, Pixel* dst, std::int32_t count) {
  if (count <= 0) return;
  const std::int32_t last = count - 1;
  for (std::int32_t x = 0; x < last; ++x) dst[x] = LoadLittleEndian<4>(src + 3 * x) | kOpaque;
  dst[last] = Bgr24Pixel(src + 3 * last);
}
#endif

}  // namespace kit::image
