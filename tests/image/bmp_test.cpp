// The BMP decoder on small files built byte by byte, and on the BMP Suite
// against its reference pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "byte_builder.h"
#include "reference_compare.h"
#include "image/bmp_bitfields.h"
#include "image/decoders.h"
#include "image/loader.h"

namespace kit::image {
namespace {

using testing::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 255, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);
constexpr Pixel kWhite = MakePixel(255, 255, 255);
constexpr Pixel kBlack = MakePixel(0, 0, 0);

// Compression values.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4,
                        kAlphaBitFields = 6;

// The fields of a test file; the defaults make a 2 x 2, 24-bit, bottom-up
// picture with a 40-byte header and pixels right after the palette.
struct Bmp {
  // Counted from the start of the info header: 12 selects the OS/2 core layout with 16-bit sizes,
  // values from 40 up the Windows layout, and values between 12 and 40 a shortened header.
  std::uint32_t header_size = 40;
  std::int32_t width = 2;
  // A negative height makes the file top-down.
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = kRgb;
  std::uint32_t colours_used = 0;
  std::vector<std::uint32_t> masks;    // inside a V2+ header, else after a 40-byte one
  std::vector<std::uint32_t> palette;  // 0xRRGGBB; 3 bytes each after a 12-byte header
  Bytes pixels;
  // When empty, Build points bfOffBits at the first pixel byte.
  std::optional<std::uint32_t> off_bits;  // default: where the pixels are written

  // clang-format off
  Bmp& HeaderSize(std::uint32_t v) { header_size = v; return *this; }
  Bmp& Size(std::int32_t w, std::int32_t h) { width = w; height = h; return *this; }
  Bmp& Width(std::int32_t v) { width = v; return *this; }
  Bmp& Height(std::int32_t v) { height = v; return *this; }
  Bmp& Planes(std::uint16_t v) { planes = v; return *this; }
  Bmp& Bits(std::uint16_t v) { bits = v; return *this; }
  Bmp& Compression(std::uint32_t v) { compression = v; return *this; }
  Bmp& ColoursUsed(std::uint32_t v) { colours_used = v; return *this; }
  Bmp& Masks(std::vector<std::uint32_t> v) { masks = std::move(v); return *this; }
  Bmp& Palette(std::vector<std::uint32_t> v) { palette = std::move(v); return *this; }
  Bmp& Pixels(Bytes v) { pixels = std::move(v); return *this; }
  Bmp& OffBits(std::uint32_t v) { off_bits = v; return *this; }
  // clang-format on
};

// The file header's size and offset fields are written as 0 and patched at bytes 2 and 10 once
// their values are known, so the layout can change without counting bytes by hand.
Bytes Build(const Bmp& f) {
  ByteBuilder b;
  b.Text("BM").U32(0).U32(0).U32(0).U32(f.header_size);
  // The 12-byte header holds width and height as 16-bit values, so only their low 16 bits are
  // written; every test file with this header uses positive sizes.
  if (f.header_size == 12) {
    b.U16(std::uint16_t(f.width)).U16(std::uint16_t(f.height)).U16(f.planes).U16(f.bits);
  } else {
    b.I32(f.width).I32(f.height).U16(f.planes).U16(f.bits);
    // A header between 12 and 40 bytes stops after the bit count and is zero-filled up to its
    // size, which is how the 16-byte OS/2 2.x case is made.
    if (f.header_size >= 40) {
      // Only compression and colours_used come from the fields; image size is 0, the next two
      // words are fixed at 2835 and the last is 0.
      b.U32(f.compression).U32(0).U32(2835).U32(2835).U32(f.colours_used).U32(0);
    }
    // Headers over 40 bytes carry their masks inside, before the zero fill: a 124-byte header with
    // four masks writes 16 bytes of masks and pads the rest.
    if (f.header_size > 40) {
      for (std::uint32_t mask : f.masks) b.U32(mask);
    }
    while (b.size() < 14 + f.header_size) b.U8(0);
  }
  // After exactly 40 bytes the masks follow the header as separate words; other sizes here never
  // write them outside the header.
  if (f.header_size == 40) {
    for (std::uint32_t mask : f.masks) b.U32(mask);
  }
  // Entries are stored blue, green, red with a zero fourth byte, except after a 12-byte header,
  // where each entry takes three bytes.
  for (std::uint32_t colour : f.palette) {
    b.U8(std::uint8_t(colour)).U8(std::uint8_t(colour >> 8)).U8(std::uint8_t(colour >> 16));
    if (f.header_size != 12) b.U8(0);
  }
  // By default the offset is the current size, which is where the first pixel byte goes;
  // OffBits(0) and OffBits(1000) write values that do not match the data.
  b.PatchU32(10, f.off_bits.value_or(std::uint32_t(b.size())));
  for (std::uint8_t byte : f.pixels) b.U8(byte);
  b.PatchU32(2, std::uint32_t(b.size()));
  return b.bytes();
}

// Stored rows, each padded to 4 bytes.
Bytes Rows(std::initializer_list<Bytes> rows) {
  Bytes out;
  for (const Bytes& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    // Every row starts on a 4-byte boundary, so rounding the total pads each row alone: a 6-byte
    // row becomes 8, a 1-byte row 4.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

// Values go least significant byte first, as the format stores them: Le16({0x801F}) gives 1F 80.
Bytes Le16(std::initializer_list<std::uint16_t> values) {
  Bytes out;
  for (std::uint16_t v : values) out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
  return out;
}
Bytes Le32(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (std::uint32_t v : values) {
    out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                           std::uint8_t(v >> 24)});
  }
  return out;
}

// Runs the decoder and checks what every decode must leave behind. Under
// ASan fresh memory is 0xBE, so a pixel never written shows as bad alpha.
DecodeError Decode(const Bytes& file, Picture& picture) {
  // The checks here hold for every decode in this file: a BMP never reports alpha, success fills
  // exactly width × height pixels, each with alpha 0xFF, and failure leaves width 0 and no pixels.
  DecodeError error = DecodeBmp(file, picture);
  if (error == DecodeError::kNone) {
    EXPECT_FALSE(picture.has_alpha);
    EXPECT_EQ(picture.pixels.size(), std::size_t(picture.width) * std::size_t(picture.height));
    for (Pixel p : picture.pixels) {
      if (AlphaOf(p) != 0xFF) {
        ADD_FAILURE() << "a pixel without full alpha: " << std::hex << p;
        // One message per picture is enough; without the break a large file could report every
        // pixel.
        break;
      }
    }
  } else {
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(picture.pixels.empty());
  }
  return error;
}

std::vector<Pixel> Pixels(const Picture& picture) {
  return {picture.pixels.begin(), picture.pixels.end()};
}

TEST(Bmp, BottomUpAndTopDownDecodeAlike) {
  // Top row red, green; bottom row blue, white; in two depths.
  const Bytes top24 = {0, 0, 255, 0, 255, 0}, bottom24 = {255, 0, 0, 255, 255, 255};
  // Indices 0 to 3 are red, green, blue and white, so the 4-bit byte 0x01 is red then green: the
  // high nibble is the left pixel.
  const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // The bottom-up files store the same two rows in the opposite order to the top-down ones, so all
  // four must decode to the same picture.
  const Bmp files[] = {
      Bmp().Pixels(Rows({bottom24, top24})),
      Bmp().Height(-2).Pixels(Rows({top24, bottom24})),
      Bmp().Bits(4).Palette(palette).Pixels(Rows({{0x23}, {0x01}})),
      Bmp().Height(-2).Bits(4).Palette(palette).Pixels(Rows({{0x01}, {0x23}})),
  };
  for (const Bmp& fields : files) {
    Picture picture;
    ASSERT_EQ(Decode(Build(fields), picture), DecodeError::kNone);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(Pixels(picture), (std::vector<Pixel>{kRed, kGreen, kBlue, kWhite}))
        << "bits " << fields.bits << ", height " << fields.height;
  }
}

// The 24- and 32-bit rows go several pixels at a time; every width up to a
// few steps, and every position in a row, must come out as the bytes say.
TEST(Bmp, RowsOfEveryWidthMatchTheirBytes) {
  // At 24 bits widths 1 to 19 give every row padding from 0 to 3 bytes; 32-bit rows never need
  // padding.
  for (std::uint16_t bits : {24, 32}) {
    for (std::int32_t width = 1; width <= 19; ++width) {
      const std::size_t bytes_per_pixel = bits / 8;
      // Width 5 at 24 bits needs 15 bytes per row, so the stride is 16.
      const std::size_t stride = (width * bytes_per_pixel + 3) / 4 * 4;
      Bytes pixels(stride * 3);
      // Bytes change with position and width, so a pixel read from the wrong offset or with
      // channels swapped comes out a different colour.
      for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 37 + width);
      Picture picture;
      // Height -3 makes the file top-down, so stored row y is picture row y and the check below
      // needs no flip.
      ASSERT_EQ(Decode(Build(Bmp().Size(width, -3).Bits(bits).Pixels(pixels)), picture),
                DecodeError::kNone);
      for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
          const std::uint8_t* p = &pixels[y * stride + x * bytes_per_pixel];
          // Stored order is blue, green, red, so the expected pixel takes the bytes reversed; a
          // 32-bit pixel's fourth byte plays no part.
          ASSERT_EQ(picture.Row(y)[x], MakePixel(p[2], p[1], p[0]))
              << bits << " bits, width " << width << ", pixel " << x << "," << y;
        }
      }
    }
  }
}

struct PixelCase {
  const char* name;
  Bmp fields;
  std::vector<Pixel> expected;  // top row first
};

TEST(Bmp, DepthsHeadersAndPalettes) {
  const std::vector<std::uint32_t> four = {0x123456, 0xABCDEF, 0x00FF00, 0xFFFFFF};
  // Bottom-up, so each case's second stored row is the top one. In the 1 bpp case the top byte
  // 0x80 gives index 1 (0xABCDEF) on the left and 0 on the right. In 5-5-5, 0xC210 holds 16 in
  // each channel, and 16 × 255 / 31 = 131.6 rounds to 132. In 5-6-5, 0x8410 holds green 32 of 63,
  // which scales to 130. With the unusual masks, 0x12345678 gives red 0x12, green 0x67 and blue
  // 0x34.
  const PixelCase cases[] = {
      {"1 bpp keeps its palette colours",
       Bmp().Bits(1).Palette({0x123456, 0xABCDEF}).Pixels(Rows({{0x40}, {0x80}})),
       {MakePixel(0xAB, 0xCD, 0xEF), MakePixel(0x12, 0x34, 0x56), MakePixel(0x12, 0x34, 0x56),
        MakePixel(0xAB, 0xCD, 0xEF)}},
      {"4 bpp",
       Bmp().Bits(4).Palette(four).Pixels(Rows({{0x10}, {0x23}})),
       {kGreen, kWhite, MakePixel(0xAB, 0xCD, 0xEF), MakePixel(0x12, 0x34, 0x56)}},
      {"8 bpp",
       Bmp().Bits(8).Palette(four).Pixels(Rows({{1, 0}, {3, 2}})),
       {kWhite, kGreen, MakePixel(0xAB, 0xCD, 0xEF), MakePixel(0x12, 0x34, 0x56)}},
      {"8 bpp, index past the palette is black",
       Bmp().Bits(8).Palette({0xFFFFFF, 0xFF0000}).Pixels(Rows({{1, 0}, {2, 255}})),
       {kBlack, kBlack, kRed, kWhite}},
      {"8 bpp, colours used in the millions: only the palette present is read",
       Bmp()
           .Bits(8)
           .ColoursUsed(305402420)
           .Palette({0xFF0000, 0x00FF00})
           .Pixels(Rows({{1, 0}, {0, 1}})),
       {kRed, kGreen, kGreen, kRed}},
      {"8 bpp, colours used beyond 256 (pixels after the whole palette)",
       Bmp()
           .Bits(8)
           .ColoursUsed(300)
           .Palette([] {
             // Only entries 0 to 255 can be reached by an 8-bit index; making 255 the only red
             // shows the right entry is read, and the pixels still follow all 300 entries.
             std::vector<std::uint32_t> p(300, 0x0000FF);
             p[255] = 0xFF0000;
             return p;
           }())
           .Pixels(Rows({{255, 0}, {0, 255}})),
       {kBlue, kRed, kRed, kBlue}},
      {"8 bpp, bfOffBits 0: pixels follow the palette",
       Bmp()
           .Bits(8)
           .ColoursUsed(2)
           .Palette({0xFF0000, 0x0000FF})
           .Pixels(Rows({{1, 0}, {0, 1}}))
           .OffBits(0),
       {kRed, kBlue, kBlue, kRed}},
      {"8 bpp, OS/2 core header with 3-byte palette entries",
       Bmp().HeaderSize(12).Bits(8).Palette(four).Pixels(Rows({{1, 0}, {3, 2}})),
       {kWhite, kGreen, MakePixel(0xAB, 0xCD, 0xEF), MakePixel(0x12, 0x34, 0x56)}},
      {"8 bpp, OS/2 2.x header cut to 16 bytes",
       Bmp().HeaderSize(16).Bits(8).Palette(four).Pixels(Rows({{1, 0}, {3, 2}})),
       {kWhite, kGreen, MakePixel(0xAB, 0xCD, 0xEF), MakePixel(0x12, 0x34, 0x56)}},
      {"8 bpp, planes 30000 is ignored",
       Bmp().Planes(30000).Bits(8).Palette(four).Pixels(Rows({{3, 3}, {3, 3}})),
       {kWhite, kWhite, kWhite, kWhite}},
      {"16 bpp default 5-5-5, top bit never alpha",
       Bmp().Bits(16).Pixels(Rows({Le16({0x801F, 0xC210}), Le16({0x7C00, 0x03E0})})),
       {kRed, kGreen, kBlue, MakePixel(132, 132, 132)}},
      {"16 bpp bit-fields 5-6-5",
       Bmp()
           .Bits(16)
           .Compression(kBitFields)
           .Masks({0xF800, 0x07E0, 0x001F})
           .Pixels(Rows({Le16({0x001F, 0x8410}), Le16({0xF800, 0x07E0})})),
       {kRed, kGreen, kBlue, MakePixel(132, 130, 132)}},
      {"16 bpp bit-fields without blue bits",
       Bmp()
           .Bits(16)
           .Compression(kBitFields)
           .Masks({0xFF00, 0x00FF, 0})
           .Pixels(Rows({Le16({0x8000, 0}), Le16({0xFFFF, 0x0080})})),
       {MakePixel(255, 255, 0), MakePixel(0, 128, 0), MakePixel(128, 0, 0), kBlack}},
      {"24 bpp",
       Bmp().Pixels(Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}})),
       {MakePixel(9, 8, 7), MakePixel(12, 11, 10), MakePixel(3, 2, 1), MakePixel(6, 5, 4)}},
      {"32 bpp, a non-zero fourth byte is not alpha",
       Bmp().Bits(32).Pixels(Le32({0x00FFFFFF, 0x7F0000FF, 0x80FF0000, 0xFF00FF00})),
       {kRed, kGreen, kWhite, kBlue}},
      {"32 bpp bit-fields in an unusual order",
       Bmp()
           .Bits(32)
           .Compression(kBitFields)
           .Masks({0xFF000000, 0x00000FF0, 0x00FF0000})
           .Pixels(Le32({0xFF000000, 0x00000FF0, 0x00FF0000, 0x12345678})),
       {kBlue, MakePixel(0x12, 0x67, 0x34), kRed, kGreen}},
      {"32 bpp V5 bit-fields 10-10-10 with an alpha mask: channels reduced, alpha ignored",
       Bmp()
           .HeaderSize(124)
           .Bits(32)
           .Compression(kBitFields)
           .Masks({0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000})
           .Pixels(Le32({0x3FF00000, 0x00000200, 0x80000001, 0x3FFFFFFF})),
       {MakePixel(0, 0, 0), MakePixel(255, 255, 255), MakePixel(255, 0, 0), MakePixel(0, 0, 128)}},
      {"32 bpp V2 header with its masks inside",
       Bmp()
           .HeaderSize(52)
           .Bits(32)
           .Compression(kBitFields)
           .Masks({0x0000FF00, 0x00FF0000, 0xFF000000})
           .Pixels(Le32({0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF})),
       {kBlue, kBlack, kRed, kGreen}},
      {"32 bpp alpha bit-fields after a 40-byte header: the alpha mask is skipped",
       Bmp()
           .Bits(32)
           .Compression(kAlphaBitFields)
           .Masks({0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000})
           .Pixels(Le32({0x00FF0000, 0x7F000000, 0xFF0000FF, 0x0000FF00})),
       {kRed, kGreen, kBlue, kBlack}},
  };
  // Every case here is 2 × 2; only pixels and decoding paths differ.
  for (const PixelCase& c : cases) {
    Picture picture;
    ASSERT_EQ(Decode(Build(c.fields), picture), DecodeError::kNone) << c.name;
    ASSERT_EQ(picture.width, 2) << c.name;
    ASSERT_EQ(picture.height, 2) << c.name;
    EXPECT_EQ(Pixels(picture), c.expected) << c.name;
  }
}

// Every channel width from 1 to 32 bits against the exact rounding
// round(v * 255 / (2^n - 1)).
TEST(Bmp, BitFieldChannelsScaleExactly) {
  for (int bits = 1; bits <= 32; ++bits) {
    // Computed in 64 bits so that bits = 32 does not shift a 32-bit one by its full width.
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    // Each width is tried at the bottom and at the top of the word; at 32 bits both shifts are 0.
    for (int shift : {0, 32 - bits}) {
      const std::uint32_t mask = std::uint32_t(max << shift);
      ASSERT_TRUE(IsContiguousMask(mask));
      const BitFieldChannel channel(mask);
      std::vector<std::uint64_t> values = {0, 1, max / 2, max / 2 + 1, max - 1, max};
      // Up to 16 bits every value is checked, 65536 of them at 16; wider channels check only the
      // ends and the two middle values.
      if (bits <= 16) {
        values.clear();
        for (std::uint64_t v = 0; v <= max; ++v) values.push_back(v);
      }
      for (std::uint64_t v : values) {
        // Integer round(v × 255 / max): adding max before dividing by 2 × max rounds halves up.
        // For 5 bits and v = 16: (8160 + 31) / 62 = 132.
        const std::uint64_t exact = (v * 255 * 2 + max) / (2 * max);
        ASSERT_EQ(channel(std::uint32_t(v << shift)), exact)
            << bits << " bits, shift " << shift << ", value " << v;
      }
    }
  }
  // A zero mask gives 0 for any input, rather than dividing by a zero maximum.
  EXPECT_EQ(BitFieldChannel(0)(0xFFFFFFFF), 0u);
  // Set bits in two separate runs do not form a contiguous mask.
  EXPECT_FALSE(IsContiguousMask(0x00F0F000));
}

TEST(Bmp, RunLengthDeltaEndOfLineEndOfBitmapAndClipping) {
  // Palette index 0 is grey, so pixels that the data skips (black) stand out.
  const std::vector<std::uint32_t> palette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // Index 0 is grey, so a skipped pixel coming out black shows it was never filled from index 0.
  // In the third case the delta climbs 200 rows past the top, so the later runs and end of line
  // land outside and only the bottom row's two reds remain.
  const PixelCase cases[] = {
      {"RLE8",
       Bmp().Size(4, 3).Bits(8).Compression(kRle8).Palette(palette).Pixels({
           2, 1,              // bottom row: two red
           0, 3, 2, 3, 4, 0,  // absolute green, blue, white (clipped) + pad
           0, 0,              // end of line
           1, 4,              // one white
           0, 2, 2, 1,        // delta: right 2, up 1
           5, 3,              // five blue from x = 3: four clipped
           0, 1,              // end of bitmap
           4, 1,              // after the end: ignored
       }),
       {kBlack, kBlack, kBlack, kBlue,   // top
        kWhite, kBlack, kBlack, kBlack,  //
        kRed, kRed, kGreen, kBlue}},
      {"RLE4",
       Bmp().Size(4, 2).Bits(4).Compression(kRle4).Palette(palette).Pixels({
           3, 0x12,           // red, green, red
           0, 3, 0x34, 0x40,  // absolute blue, white, white (the last two clipped)
           0, 0,              // end of line
           0, 2, 1, 0,        // delta: right 1
           2, 0x41,           // white, red; then the data ends
       }),
       {kBlack, kWhite, kRed, kBlack,  // top
        kRed, kGreen, kRed, kBlue}},
      {"RLE8 delta past the top, then runs that would land outside",
       Bmp().Size(2, 2).Bits(8).Compression(kRle8).Palette(palette).Pixels(
           {2, 1, 0, 2, 0, 200, 2, 2, 0, 0, 2, 3}),
       {kBlack, kBlack, kRed, kRed}},
      {"RLE8 absolute run cut short by the end of the data",
       Bmp().Size(4, 1).Bits(8).Compression(kRle8).Palette(palette).Pixels({0, 4, 1, 2}),
       {kRed, kGreen, kBlack, kBlack}},
  };
  // No case here fails: clipping, skipping past the top and data ending early all still decode.
  for (const PixelCase& c : cases) {
    Picture picture;
    ASSERT_EQ(Decode(Build(c.fields), picture), DecodeError::kNone) << c.name;
    EXPECT_EQ(Pixels(picture), c.expected) << c.name;
  }
}

TEST(Bmp, BadFilesShowTheirFault) {
  // 24-bit rows of 6 bytes padded to 8, so the pixel data is 16 bytes.
  const Bmp good = Bmp().Pixels(Rows({{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}));
  // Keeps good's 2 × 2 size; its only data is an end-of-bitmap code.
  const Bmp rle8 = Bmp(good).Bits(8).Compression(kRle8).Pixels({0, 1});
  Bytes not_bm = Build(good);
  not_bm[1] = 'A';
  Bytes header_cut = Build(good);
  // The info header starts at byte 14, so 40 bytes end inside it.
  header_cut.resize(40);
  Bytes rows_missing = Build(good);
  // The last 4 bytes are the last row's 2 padding bytes and its last 2 pixel bytes.
  rows_missing.resize(rows_missing.size() - 4);
  Bytes padding_missing = Build(good);
  // Only the last row's 2 padding bytes are gone, yet the file is refused, so each row's full
  // stride must be present.
  padding_missing.resize(padding_missing.size() - 2);

  struct Case {
    const char* name;
    Bytes file;
    DecodeError error;
  };
  // The 8192 × 8192 RLE file has 2 bytes of data and must be refused as truncated. A 64-byte
  // header with 1 bpp and compression 3 is unsupported rather than read as bit-fields. 0x1F0000
  // has bits above bit 15, past a 16-bit pixel. The masks-cut-off file ends after one of three
  // masks.
  const Case cases[] = {
      {"empty file", {}, DecodeError::kNotThisFormat},
      {"not BM", not_bm, DecodeError::kNotThisFormat},
      {"header cut short", header_cut, DecodeError::kTruncated},
      {"zero height", Build(Bmp(good).Height(0)), DecodeError::kBadHeader},
      {"INT32_MIN height", Build(Bmp(good).Height(INT32_MIN)), DecodeError::kBadHeader},
      {"zero width", Build(Bmp(good).Width(0)), DecodeError::kBadHeader},
      {"negative width", Build(Bmp(good).Width(-2)), DecodeError::kBadHeader},
      {"bit count 30000", Build(Bmp(good).Bits(30000)), DecodeError::kBadHeader},
      {"header size 66", Build(Bmp(good).HeaderSize(66)), DecodeError::kBadHeader},
      {"bfOffBits past the end", Build(Bmp(good).OffBits(1000)), DecodeError::kTruncated},
      {"rows missing", rows_missing, DecodeError::kTruncated},
      {"last row's padding missing", padding_missing, DecodeError::kTruncated},
      {"past the size cap", Build(Bmp(good).Size(1 << 30, 1 << 30)), DecodeError::kTooLarge},
      {"2 bpp", Build(Bmp(good).Bits(2)), DecodeError::kUnsupported},
      {"64 bpp", Build(Bmp(good).Bits(64)), DecodeError::kUnsupported},
      {"embedded JPEG", Build(Bmp(good).Compression(kJpeg)), DecodeError::kUnsupported},
      {"OS/2 Huffman", Build(Bmp(good).HeaderSize(64).Bits(1).Compression(kBitFields)),
       DecodeError::kUnsupported},
      {"RLE8 at 4 bpp", Build(Bmp(rle8).Bits(4)), DecodeError::kBadHeader},
      {"RLE top-down", Build(Bmp(rle8).Height(-2)), DecodeError::kBadHeader},
      {"RLE with no data", Build(Bmp(rle8).Pixels({})), DecodeError::kTruncated},
      {"RLE claiming far more pixels than its data can hold", Build(Bmp(rle8).Size(8192, 8192)),
       DecodeError::kTruncated},
      {"bit-fields at 24 bpp",
       Build(Bmp(good).Compression(kBitFields).Masks({0xFF0000, 0xFF00, 0xFF})),
       DecodeError::kBadHeader},
      {"non-contiguous mask",
       Build(Bmp(good).Bits(32).Compression(kBitFields).Masks({0xF0F000, 0xF00, 0xFF})),
       DecodeError::kBadHeader},
      {"16-bit mask wider than the pixel",
       Build(Bmp(good).Bits(16).Compression(kBitFields).Masks({0x1F0000, 0x3E0, 0x1F})),
       DecodeError::kBadHeader},
      {"masks cut off", Build(Bmp().Bits(32).Compression(kBitFields).Masks({0xFF0000})),
       DecodeError::kTruncated},
  };
  for (const Case& c : cases) {
    Picture picture;
    // Decode expects width 0 after a failure, so starting from 7 shows the decoder resets it
    // rather than leaving it.
    picture.width = 7;  // a stale picture must come back empty
    EXPECT_EQ(Decode(c.file, picture), c.error) << c.name;
  }
}

// Every prefix of a valid file either decodes or fails cleanly; run under
// the sanitizers this also shows that no prefix reads or writes outside.
TEST(Bmp, EveryPrefixDecodesOrFailsCleanly) {
  const std::vector<std::uint32_t> palette = {0x808080, 0xFF0000, 0x00FF00, 0x0000FF};
  // The fixtures cover palettes at 8 and 4 bpp with both header layouts, top-down 24-bit, V5
  // 16-bit and 32-bit bit-fields, and both run-length kinds.
  const Bmp fixtures[] = {
      Bmp().Width(3).Bits(8).Palette(palette).Pixels(Rows({{0, 1, 2}, {3, 2, 1}})),
      Bmp().HeaderSize(12).Width(3).Bits(4).Palette(palette).Pixels(
          Rows({{0x01, 0x20}, {0x32, 0x10}})),
      Bmp().Size(3, -2).Pixels(Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}})),
      Bmp()
          .HeaderSize(124)
          .Width(3)
          .Bits(16)
          .Compression(kBitFields)
          .Masks({0xF800, 0x07E0, 0x001F, 0})
          .Pixels(Rows({Le16({1, 2, 3}), Le16({4, 5, 6})})),
      Bmp()
          .Bits(32)
          .Compression(kBitFields)
          .Masks({0xFFC00000, 0x3FF800, 0x7FF})
          .Pixels(Le32({1, 2, 3, 4})),
      Bmp().Size(4, 3).Bits(8).Compression(kRle8).Palette(palette).Pixels(
          {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 2, 1, 5, 3, 0, 1}),
      Bmp().Size(4, 2).Bits(4).Compression(kRle4).Palette(palette).Pixels(
          {3, 0x12, 0, 3, 0x31, 0x20, 0, 0, 0, 2, 1, 0, 2, 0x31, 0, 1}),
  };
  for (const Bmp& fields : fixtures) {
    const Bytes file = Build(fields);
    // Runs up to the full size inclusive; only the full file must decode.
    for (std::size_t length = 0; length <= file.size(); ++length) {
      const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(length));
      Picture picture;
      const DecodeError error = Decode(prefix, picture);
      if (length == file.size()) {
        EXPECT_EQ(error, DecodeError::kNone);
      }
      // A shorter prefix may also decode, as a run-length file can stop before its end-of-bitmap
      // code, but it must then report the full dimensions.
      if (error == DecodeError::kNone) {
        EXPECT_EQ(picture.width, fields.width);
        EXPECT_EQ(picture.height, std::abs(fields.height));
      }
    }
  }
}

// The BMP Suite's reference pictures. The skipped pixels of the RLE files
// are black, as in the suite's "-b" pictures; channels wider than 8 bits
// are compared to within 1, and so are the 16-bit references, which the PNG
// decoder cuts to their high byte. Where a reference is fully transparent
// its colour means nothing and is not compared.
TEST(Bmp, SuiteMatchesItsReferencePictures) {
  struct Reference {
    const char* bmp;
    const char* png;
    int tolerance;
  };
  const Reference references[] = {
      {"g/pal1.bmp", "pal1", 0},
      {"g/pal1wb.bmp", "pal1", 0},
      {"g/pal1bg.bmp", "pal1bg", 0},
      {"q/pal1p1.bmp", "pal1p1", 0},
      {"g/pal4.bmp", "pal4", 0},
      {"g/pal4gs.bmp", "pal4gs", 0},
      {"g/pal4rle.bmp", "pal4", 0},
      {"q/pal4rletrns.bmp", "pal4rletrns-b", 0},
      {"q/pal4rlecut.bmp", "pal4rlecut-b", 0},
      {"g/pal8.bmp", "pal8", 0},
      {"g/pal8-0.bmp", "pal8", 0},
      {"g/pal8gs.bmp", "pal8gs", 0},
      {"g/pal8rle.bmp", "pal8", 0},
      {"q/pal8rletrns.bmp", "pal8rletrns-b", 0},
      {"q/pal8rlecut.bmp", "pal8rlecut-b", 0},
      {"g/pal8w124.bmp", "pal8w124", 0},
      {"g/pal8w125.bmp", "pal8w125", 0},
      {"g/pal8w126.bmp", "pal8w126", 0},
      {"g/pal8topdown.bmp", "pal8", 0},
      {"q/pal8offs.bmp", "pal8", 0},
      {"q/pal8oversizepal.bmp", "pal8", 0},
      {"g/pal8nonsquare.bmp", "pal8nonsquare-e", 0},
      {"g/pal8os2.bmp", "pal8", 0},
      {"q/pal8os2-sz.bmp", "pal8", 0},
      {"q/pal8os2-hs.bmp", "pal8", 0},
      {"q/pal8os2sp.bmp", "pal8", 0},
      {"q/pal8os2v2.bmp", "pal8", 0},
      {"q/pal8os2v2-16.bmp", "pal8", 0},
      {"q/pal8os2v2-sz.bmp", "pal8", 0},
      {"q/pal8os2v2-40sz.bmp", "pal8", 0},
      {"g/pal8v4.bmp", "pal8", 0},
      {"g/pal8v5.bmp", "pal8", 0},
      {"b/badpalettesize.bmp", "pal8", 0},
      {"g/rgb16.bmp", "rgb16", 0},
      {"g/rgb16bfdef.bmp", "rgb16", 0},
      {"g/rgb16-565.bmp", "rgb16-565", 0},
      {"g/rgb16-565pal.bmp", "rgb16-565", 0},
      {"q/rgb16faketrns.bmp", "rgb16", 0},
      {"q/rgb16-231.bmp", "rgb16-231", 0},
      {"q/rgb16-3103.bmp", "rgb16-3103", 0},
      {"q/rgba16-4444.bmp", "rgba16-4444", 0},
      {"q/rgba16-5551.bmp", "rgba16-5551", 0},
      {"q/rgba16-1924.bmp", "rgba16-1924", 0},
      {"b/rgb16-880.bmp", "rgb16-880", 0},
      {"g/rgb24.bmp", "rgb24", 0},
      {"g/rgb24pal.bmp", "rgb24", 0},
      {"q/rgb24largepal.bmp", "rgb24", 0},
      {"q/rgb24prof.bmp", "rgb24", 0},
      {"q/rgb24lprof.bmp", "rgb24", 0},
      {"g/rgb32.bmp", "rgb24", 0},
      {"g/rgb32bfdef.bmp", "rgb24", 0},
      {"g/rgb32bf.bmp", "rgb24", 0},
      {"q/rgb32h52.bmp", "rgb24", 0},
      {"q/rgb32-xbgr.bmp", "rgb24", 0},
      {"q/rgb32fakealpha.bmp", "rgb24", 0},
      {"q/rgb32-111110.bmp", "rgb24", 1},
      {"q/rgb32-7187.bmp", "rgb32-7187", 1},
      {"q/rgba32-1.bmp", "rgba32", 0},
      {"q/rgba32-2.bmp", "rgba32", 0},
      {"q/rgba32abf.bmp", "rgba32", 0},
      {"q/rgba32h56.bmp", "rgba32", 0},
      {"q/rgba32-1010102.bmp", "rgba32-1010102", 0},
      {"q/rgba32-81284.bmp", "rgba32-81284", 1},
      {"q/rgba32-61754.bmp", "rgba32-61754", 1},
  };
  const std::string dir = std::string(QUORVEL_CONFORMANCE_DIR) + "/bmp/";
  Bytes probe;
  // Skipped, not failed, when the suite's first file can't be read, so a tree without the suite
  // still passes.
  if (!ReadWholeFile(dir + "g/pal1.bmp", probe)) GTEST_SKIP() << "no BMP Suite at " << dir;
  // Through Decode, so every reference file also meets its invariants.
  const testing::Decoder decode = [](FileBytes file, Picture& picture) {
    // Copied into Bytes because Decode takes a vector.
    return Decode(Bytes(file.begin(), file.end()), picture);
  };
  for (const Reference& r : references) {
    // The references mark pixels an RLE file leaves undefined as transparent.
    testing::ExpectMatchesReference(decode, std::string("bmp/") + r.bmp,
                                    std::string("bmp/html/") + r.png + ".png",
                                    r.tolerance, testing::ReferenceAlpha::kTransparentIsUndefined);
  }
}

}  // namespace
}  // namespace kit::image
