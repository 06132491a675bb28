// The kit's raw BGRA format: both channel-size marks, and every way a header
// can promise more than the file holds.
#include <gtest/gtest.h>

#include <vector>

#include "byte_builder.h"
#include "image/decoders.h"

namespace kit::image {
namespace {

using testing::ByteBuilder;

// Each mark repeats one channel size in all four bytes; the refusal cases show that mixed sizes, 0
// and 32 bits are not accepted.
constexpr std::uint32_t kMark8 = 0x08080808;
constexpr std::uint32_t kMark16 = 0x10101010;

// The 16-byte header: signature, mark, width, height; callers append the pixel data after it.
ByteBuilder Header(std::uint32_t mark, std::uint32_t width, std::uint32_t height) {
  ByteBuilder b;
  b.Text("BGRA").U32(mark).U32(width).U32(height);
  return b;
}

// 2 x 2 with 8 bits per channel: blue, green, red, alpha per pixel.
ByteBuilder Small8() {
  return Header(kMark8, 2, 2).Bytes({0x01, 0x02, 0x03, 0x04, 0xFF, 0x00, 0x00, 0x80,
                                     0x00, 0xFF, 0x00, 0x00, 0x10, 0x20, 0x30, 0xFF});
}
// The first stored bytes 01 02 03 04 are blue, green, red and alpha, so the first pixel is
// MakePixel(0x03, 0x02, 0x01, 0x04).
const std::vector<Pixel> kSmall8Pixels = {MakePixel(0x03, 0x02, 0x01, 0x04),
                                          MakePixel(0x00, 0x00, 0xFF, 0x80),
                                          MakePixel(0x00, 0xFF, 0x00, 0x00),
                                          MakePixel(0x30, 0x20, 0x10, 0xFF)};

// 2 x 1 with 16 bits per channel; the low bytes differ from the high ones, so
// keeping the wrong byte shows.
ByteBuilder Small16() {
  return Header(kMark16, 2, 1)
      .U16(0x1199).U16(0x2288).U16(0x3377).U16(0x4466)
      .U16(0xFF00).U16(0x00FF).U16(0x80FE).U16(0xFF01);
}
// Only the high byte of each 16-bit channel survives: red 0x3377 gives 0x33, and the second
// pixel's alpha 0xFF01 gives 0xFF.
const std::vector<Pixel> kSmall16Pixels = {MakePixel(0x33, 0x22, 0x11, 0x44),
                                           MakePixel(0x80, 0x00, 0xFF, 0xFF)};

TEST(Bgra, DecodesBothMarks) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t width, height;
    std::vector<Pixel> pixels;
  };
  // The third case appends seven 0xAA bytes after complete pixel data; they must not change the
  // result.
  const Case cases[] = {
      {"8-bit", Small8(), 2, 2, kSmall8Pixels},
      {"16-bit keeps the high byte", Small16(), 2, 1, kSmall16Pixels},
      {"trailing bytes ignored", ByteBuilder(Small8()).Repeat(0xAA, 7), 2, 2, kSmall8Pixels},
  };
  for (const Case& c : cases) {
    Picture picture;
    ASSERT_EQ(DecodeBgra(c.bytes, picture), DecodeError::kNone) << c.name;
    EXPECT_EQ(picture.width, c.width) << c.name;
    EXPECT_EQ(picture.height, c.height) << c.name;
    // A BGRA picture always reports alpha, even where every alpha byte is 0xFF.
    EXPECT_TRUE(picture.has_alpha) << c.name;
    EXPECT_EQ(std::vector<Pixel>(picture.pixels.begin(), picture.pixels.end()), c.pixels)
        << c.name;
  }
}

TEST(Bgra, RefusesBadFiles) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    DecodeError error;
  };
  // Wrong signature or mark gives kNotThisFormat; a file ending inside the header or holding fewer
  // than width × height × 4 channels of data gives kTruncated; zero or over-int32 sizes give
  // kBadHeader. For 16-bit 2 × 2 the data needs 32 bytes, so 16 bytes fall short.
  const Case cases[] = {
      {"empty", {}, DecodeError::kNotThisFormat},
      {"other signature", ByteBuilder().Text("BGRB").U32(kMark8).U32(1).U32(1).U32(0),
       DecodeError::kNotThisFormat},
      {"mark of mixed sizes", Header(0x08080810, 1, 1).U32(0), DecodeError::kNotThisFormat},
      {"mark 0", Header(0, 1, 1).U32(0), DecodeError::kNotThisFormat},
      {"mark 32 bits", Header(0x20202020, 1, 1).Repeat(0, 16), DecodeError::kNotThisFormat},
      {"header cut in the mark", ByteBuilder().Text("BGRA").U16(0x0808), DecodeError::kTruncated},
      {"header cut in the height", ByteBuilder().Text("BGRA").U32(kMark8).U32(1).U16(1),
       DecodeError::kTruncated},
      {"width 0", Header(kMark8, 0, 1), DecodeError::kBadHeader},
      {"height 0", Header(kMark8, 1, 0), DecodeError::kBadHeader},
      {"width past int32", Header(kMark8, 0x80000000u, 1), DecodeError::kBadHeader},
      {"height 0xFFFFFFFF", Header(kMark8, 1, 0xFFFFFFFFu), DecodeError::kBadHeader},
      {"beyond the size cap", Header(kMark8, 65536, 65536), DecodeError::kTooLarge},
      {"8-bit, one byte short", Header(kMark8, 2, 2).Repeat(0, 15), DecodeError::kTruncated},
      {"16-bit with only 8-bit data", Header(kMark16, 2, 2).Repeat(0, 16), DecodeError::kTruncated},
      // 400 MB promised by a 16-byte file: refused before anything is allocated.
      {"huge claim, no data", Header(kMark8, 100000, 1000), DecodeError::kTruncated},
  };
  for (const Case& c : cases) {
    Picture picture;
    EXPECT_EQ(DecodeBgra(c.bytes, picture), c.error) << c.name;
    // Every failure must leave the picture empty with width 0, never partly filled.
    EXPECT_TRUE(picture.pixels.empty()) << c.name;
    EXPECT_EQ(picture.width, 0) << c.name;
  }
}

TEST(Bgra, EveryPrefixFailsCleanly) {
  // n stops one byte short of the full file, so each prefix, the empty one included, must be
  // refused.
  for (const std::vector<std::uint8_t>& file : {Small8().bytes(), Small16().bytes()}) {
    for (std::size_t n = 0; n < file.size(); ++n) {
      Picture picture;
      EXPECT_NE(DecodeBgra(FileBytes(file.data(), n), picture), DecodeError::kNone) << n;
      EXPECT_TRUE(picture.pixels.empty()) << n;
    }
  }
}

}  // namespace
}  // namespace kit::image
