/*
 * Tests the PNG decoder and the in-place row widener, using files built by EncodePng and a folder
 * of conformance files. Single-row fixtures pin each colour type, bit depth and tRNS rule, and
 * interlaced files must decode exactly like their plain twins. Byte-level helpers find chunks,
 * rewrite IHDR fields and recompute or spoil CRCs to make damaged files. Every truncated or
 * damaged file must fail with a specific error and leave the picture empty. Suite tests load files
 * by name and check interlaced pairs, known pixel values and alpha rules.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "encode_fixtures.h"
#include "image/decoders.h"
#include "image/loader.h"
#include "image/png_widen.h"

namespace kit::image {
namespace {

using testing::EncodePng;
using testing::PngExtras;

// These are colour type codes as IHDR stores them. Values 1 and 5 are not among them, and
// DamagedFilesFail writes 1 to get an invalid header.
constexpr int kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6;

// Builds a grey pixel with three equal channels and no alpha argument. It is used wherever the
// decoded colour has no hue.
Pixel Grey(std::uint32_t level) { return MakePixel(level, level, level); }

// Describes one single-row fixture. The samples are raw per-channel values, or palette indices, in
// file order, and the picture width comes from the length of expected rather than from samples.
struct ColourCase {
  const char* name;
  int colour_type;
  int bit_depth;
  std::vector<std::uint16_t> samples;  // one row
  PngExtras extras;
  bool has_alpha;
  std::vector<Pixel> expected;
};

// One row per colour type and depth, with and without tRNS: what each makes
// and whether it carries alpha. Grey never does.
const ColourCase kColourCases[] = {
    {"grey1", kGrey, 1, {0, 1, 1, 0}, {}, false, {Grey(0), Grey(255), Grey(255), Grey(0)}},
    {"grey2", kGrey, 2, {0, 1, 2, 3}, {}, false, {Grey(0), Grey(85), Grey(170), Grey(255)}},
    {"grey4", kGrey, 4, {0, 7, 15}, {}, false, {Grey(0), Grey(0x77), Grey(255)}},
    {"grey8", kGrey, 8, {0, 128, 255}, {}, false, {Grey(0), Grey(128), Grey(255)}},
    // 0x12FF scaled would round to 0x13 and 0x00FF to 1: the high byte is kept.
    {"grey16 keeps the high byte", kGrey, 16, {0x12FF, 0xAB00, 0x00FF}, {}, false,
     {Grey(0x12), Grey(0xAB), Grey(0)}},
    {"grey8 ignores tRNS", kGrey, 8, {0, 128, 255}, {.trns = {128}}, false,
     {Grey(0), Grey(128), Grey(255)}},
    {"grey2 ignores tRNS", kGrey, 2, {0, 2}, {.trns = {2}}, false, {Grey(0), Grey(170)}},
    {"grey+alpha8 ignores alpha", kGreyAlpha, 8, {50, 0, 200, 128, 0, 255}, {}, false,
     {Grey(50), Grey(200), Grey(0)}},
    {"grey+alpha16 ignores alpha", kGreyAlpha, 16, {0x3412, 0, 0xFF00, 0x1234}, {}, false,
     {Grey(0x34), Grey(0xFF)}},
    {"rgb8", kRgb, 8, {10, 20, 30, 255, 0, 128}, {}, false,
     {MakePixel(10, 20, 30), MakePixel(255, 0, 128)}},
    {"rgb16 keeps the high bytes", kRgb, 16, {0xABCD, 0x00FF, 0x8000}, {}, false,
     {MakePixel(0xAB, 0x00, 0x80)}},
    {"rgb8 with tRNS: only that colour is transparent", kRgb, 8,
     {10, 20, 30, 10, 20, 31, 0, 0, 0}, {.trns = {10, 20, 30}}, true,
     {MakePixel(10, 20, 30, 0), MakePixel(10, 20, 31), MakePixel(0, 0, 0)}},
    // Both pixels reduce to the same 8-bit colour; only the exact 16-bit match
    // is transparent, since the comparison comes before the reduction.
    {"rgb16 with tRNS compares 16-bit values", kRgb, 16,
     {0x1234, 0x5678, 0x9ABC, 0x12FF, 0x5678, 0x9ABC}, {.trns = {0x1234, 0x5678, 0x9ABC}}, true,
     {MakePixel(0x12, 0x56, 0x9A, 0), MakePixel(0x12, 0x56, 0x9A)}},
    {"palette1", kPalette, 1, {1, 0}, {.palette = {{{1, 2, 3}}, {{200, 100, 50}}}}, false,
     {MakePixel(200, 100, 50), MakePixel(1, 2, 3)}},
    {"palette4", kPalette, 4, {15, 0, 9},
     {.palette = {{{0, 0, 0}}, {{1, 1, 1}}, {{2, 2, 2}}, {{3, 3, 3}}, {{4, 4, 4}}, {{5, 5, 5}},
                  {{6, 6, 6}}, {{7, 7, 7}}, {{8, 8, 8}}, {{90, 91, 92}}, {{10, 10, 10}},
                  {{11, 11, 11}}, {{12, 12, 12}}, {{13, 13, 13}}, {{14, 14, 14}},
                  {{150, 151, 152}}}},
     false, {MakePixel(150, 151, 152), MakePixel(0, 0, 0), MakePixel(90, 91, 92)}},
    {"palette8", kPalette, 8, {1, 0, 1}, {.palette = {{{1, 2, 3}}, {{200, 100, 50}}}}, false,
     {MakePixel(200, 100, 50), MakePixel(1, 2, 3), MakePixel(200, 100, 50)}},
    // Entries past the end of the tRNS table are opaque.
    {"palette2 with tRNS", kPalette, 2, {0, 1, 2, 3},
     {.palette = {{{10, 0, 0}}, {{0, 20, 0}}, {{0, 0, 30}}, {{40, 40, 40}}}, .trns = {0, 128}},
     true,
     {MakePixel(10, 0, 0, 0), MakePixel(0, 20, 0, 128), MakePixel(0, 0, 30),
      MakePixel(40, 40, 40)}},
    {"rgba8", kRgba, 8, {1, 2, 3, 4, 250, 251, 252, 0}, {}, true,
     {MakePixel(1, 2, 3, 4), MakePixel(250, 251, 252, 0)}},
    {"rgba16 keeps the high bytes", kRgba, 16, {0xEC4D, 0xFFFF, 0x0000, 0x94A5}, {}, true,
     {MakePixel(0xEC, 0xFF, 0x00, 0x94)}},
};

TEST(PngDecoder, ColourTypesDepthsAndTransparency) {
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.name);
    // Width comes from the expected pixels. For example, rgb8 has six samples and two pixels, so
    // it makes a 2 x 1 file. Low depths scale by 255 over the maximum: 2-bit value 1 becomes 85,
    // and 4-bit value 7 becomes 0x77.
    const int width = int(c.expected.size());
    const auto file = EncodePng(width, 1, c.colour_type, c.bit_depth, c.samples, c.extras);
    Picture picture;
    ASSERT_EQ(DecodePng(file, picture), DecodeError::kNone);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, 1);
    EXPECT_EQ(picture.has_alpha, c.has_alpha);
    // The pixels are copied into a vector so they compare directly with the expected list.
    EXPECT_EQ(std::vector<Pixel>(picture.pixels.begin(), picture.pixels.end()), c.expected);
  }
}

// A 9 x 7 picture covers every Adam7 pass with partial blocks at the edges.
TEST(PngDecoder, InterlacedMatchesPlain) {
  constexpr int kWidth = 9, kHeight = 7;
  struct Layout {
    int colour_type, bit_depth, channels;
    PngExtras extras;
  };
  const Layout layouts[] = {
      {kRgb, 8, 3, {}},
      {kGrey, 2, 1, {}},
      {kRgba, 16, 4, {}},
      {kPalette, 4, 1,
       {.palette = {{{1, 2, 3}}, {{4, 5, 6}}, {{7, 8, 9}}, {{10, 11, 12}}}, .trns = {0, 99}}},
  };
  for (const Layout& layout : layouts) {
    // The trace label packs a layout as colour type times 100 plus depth, for example 304 for
    // 4-bit palette.
    SCOPED_TRACE(layout.colour_type * 100 + layout.bit_depth);
    // Palette samples stop at 3 because only four entries exist, even though 4-bit indices could
    // reach 15. Other layouts use the depth's maximum, for example 3 for 2-bit grey and 65535 for
    // 16-bit.
    const int max = layout.colour_type == kPalette ? 3 : (1 << layout.bit_depth) - 1;
    std::vector<std::uint16_t> samples(kWidth * kHeight * layout.channels);
    // A fixed multiplier taken modulo max + 1 gives a varied but repeatable pattern, and the same
    // samples feed both encodings.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::uint16_t((i * 7919) % (max + 1));
    // Copying extras keeps the palette and tRNS, so the two files differ only in the interlace
    // flag.
    PngExtras interlaced = layout.extras;
    interlaced.interlaced = true;
    Picture plain, laced;
    ASSERT_EQ(DecodePng(EncodePng(kWidth, kHeight, layout.colour_type, layout.bit_depth, samples,
                                  layout.extras),
                        plain),
              DecodeError::kNone);
    ASSERT_EQ(DecodePng(EncodePng(kWidth, kHeight, layout.colour_type, layout.bit_depth, samples,
                                  interlaced),
                        laced),
              DecodeError::kNone);
    EXPECT_EQ(laced.has_alpha, plain.has_alpha);
    // This compares only against the plain decode. Correct plain output for these layouts is
    // pinned by ColourTypesDepthsAndTransparency.
    EXPECT_EQ(laced.pixels, plain.pixels);
  }
}

// Every width up to a few groups of four, so the one-by-one pixels at the
// right end and the groups widened together both meet every row length.
TEST(PngWiden, EveryWidthAndLayoutWidensInPlace) {
  for (int channels : {1, 3, 4}) {
    for (std::size_t width = 1; width <= 21; ++width) {
      // The label is channels times 100 plus width, so 321 means four channels at width 21.
      SCOPED_TRACE(channels * 100 + int(width));
      std::vector<Pixel> row(width + 1, 0xDEADBEEFu);  // one more, which must stay
      // The row starts as packed bytes, channels per pixel, at the front of the Pixel buffer.
      // WidenPngRow must expand them in that same memory to one Pixel each and leave the extra
      // element untouched.
      auto* bytes = reinterpret_cast<std::uint8_t*>(row.data());
      // i * 37 + 11 gives neighbouring bytes different values, so a channel read from the wrong
      // place changes the result.
      for (std::size_t i = 0; i < width * channels; ++i) bytes[i] = std::uint8_t(i * 37 + 11);
      std::vector<Pixel> expected(width + 1, 0xDEADBEEFu);
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* s = bytes + x * channels;
        // One channel becomes grey, three become opaque RGB, and four carry their own alpha.
        expected[x] = channels == 1   ? Grey(s[0])
                      : channels == 3 ? MakePixel(s[0], s[1], s[2])
                                      : MakePixel(s[0], s[1], s[2], s[3]);
      }
      WidenPngRow(row.data(), width, channels);
      EXPECT_EQ(row, expected);
    }
  }
}

// Builds a 16 x 16 8-bit RGB file from a fixed sample pattern, so every run builds the same bytes.
// It is shared by the truncation and damage tests, plain or interlaced.
std::vector<std::uint8_t> NoisyRgbPng(bool interlaced) {
  constexpr int kSide = 16;
  std::vector<std::uint16_t> samples(kSide * kSide * 3);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::uint16_t((i * 2654435761u) >> 24);
  return EncodePng(kSide, kSide, kRgb, 8, samples, {.interlaced = interlaced});
}

// Every prefix fails: a PNG cut anywhere, even just before the end of IEND,
// makes no picture.
TEST(PngDecoder, EveryTruncationFails) {
  for (bool interlaced : {false, true}) {
    const auto file = NoisyRgbPng(interlaced);
    for (std::size_t size = 0; size < file.size(); ++size) {
      SCOPED_TRACE(size);
      Picture picture;
      // The 8-byte signature decides the error. Shorter prefixes cannot be recognised as PNG and
      // get kNotThisFormat, while every cut from 8 bytes on is kTruncated, including a bare
      // signature with no chunks.
      const DecodeError expected = size < 8 ? DecodeError::kNotThisFormat : DecodeError::kTruncated;
      // std::span first(size) views the prefix without copying the file.
      ASSERT_EQ(DecodePng(std::span(file).first(size), picture), expected);
      // A failed decode must not leave a partial picture behind.
      EXPECT_TRUE(picture.pixels.empty());
      EXPECT_EQ(picture.width, 0);
    }
  }
}

// Offset of the first chunk of this type (its length field), or 0.
std::size_t FindChunk(const std::vector<std::uint8_t>& file, const char* type) {
  // Chunks begin after the 8-byte signature. Each chunk is a 4-byte big-endian length, a 4-byte
  // type, the data and a 4-byte CRC, hence 12 + length to the next. The result 0 can never be a
  // real chunk offset, since the first chunk starts at 8.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = std::uint32_t(file[at] << 24 | file[at + 1] << 16 |
                                               file[at + 2] << 8 | file[at + 3]);
    if (std::memcmp(&file[at + 4], type, 4) == 0) return at;
    at += 12 + length;
  }
  return 0;
}

std::uint32_t ChunkLength(const std::vector<std::uint8_t>& file, std::size_t at) {
  // Reads the big-endian length field at the chunk's start.
  return std::uint32_t(file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3]);
}

void FixCrc(std::vector<std::uint8_t>& file, std::size_t at) {
  const std::uint32_t length = ChunkLength(file, at);
  // The CRC covers the type and data, which is length + 4 bytes starting at the type, but not the
  // length field. zlib's crc32 with seed 0 computes it.
  const std::uint32_t crc = std::uint32_t(crc32(0, &file[at + 4], length + 4));
  // The CRC is stored big-endian straight after the data, at at + 8 + length.
  for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = std::uint8_t(crc >> (24 - 8 * i));
}

void BreakCrc(std::vector<std::uint8_t>& file, const char* type) {
  const std::size_t at = FindChunk(file, type);
  // Flips the low bit of the CRC's last byte. Callers must name a chunk present in the file,
  // because an absent type gives offset 0.
  file[at + 8 + ChunkLength(file, at) + 3] ^= 0x01;
}

// Writes value big-endian over `bytes` bytes of IHDR data at offset: 0 is width, 4 height, 8 bit
// depth and 9 colour type. It then recomputes the CRC, so only the field is wrong, never the
// checksum.
void SetIhdr(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value, int bytes) {
  const std::size_t at = FindChunk(file, "IHDR");
  for (int i = 0; i < bytes; ++i) file[at + 8 + offset + i] = std::uint8_t(value >> (8 * (bytes - 1 - i)));
  FixCrc(file, at);
}

TEST(PngDecoder, DamagedFilesFail) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
    DecodeError expected;
  };
  // A CRC fault in IHDR is a header error, while faults in later chunks are kCorrupt. A file with
  // no IDAT at all is also reported as kBadHeader.
  const Case cases[] = {
      {"IHDR CRC", [](auto& f) { BreakCrc(f, "IHDR"); }, DecodeError::kBadHeader},
      {"IDAT CRC", [](auto& f) { BreakCrc(f, "IDAT"); }, DecodeError::kCorrupt},
      {"IEND CRC", [](auto& f) { BreakCrc(f, "IEND"); }, DecodeError::kCorrupt},
      {"bit depth 3", [](auto& f) { SetIhdr(f, 8, 3, 1); }, DecodeError::kBadHeader},
      {"colour type 1", [](auto& f) { SetIhdr(f, 9, 1, 1); }, DecodeError::kBadHeader},
      {"width 0", [](auto& f) { SetIhdr(f, 0, 0, 4); }, DecodeError::kBadHeader},
      {"no IDAT",
       [](auto& f) {
         const std::size_t at = FindChunk(f, "IDAT");
         // Removes the whole chunk, 12 + length bytes from its length field onward.
         f.erase(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(at + 12 + ChunkLength(f, at)));
       },
       DecodeError::kBadHeader},
      {"IDAT data damaged",
       [](auto& f) {
         const std::size_t at = FindChunk(f, "IDAT");
         // Chunk data starts at at + 8, and the two-byte zlib header comes before the deflate
         // block header.
         f[at + 8 + 2] ^= 0xFF;  // the first deflate block header
         FixCrc(f, at);
       },
       DecodeError::kCorrupt},
      // Too many pixels for the cap, and a size the cap allows but whose
      // pixels could not fit in a file this small even at deflate's best.
      {"100000 x 100000", [](auto& f) { SetIhdr(f, 0, 100000, 4), SetIhdr(f, 4, 100000, 4); },
       DecodeError::kTooLarge},
      {"16000 x 16000 in a few bytes",
       [](auto& f) { SetIhdr(f, 0, 16000, 4), SetIhdr(f, 4, 16000, 4); }, DecodeError::kTruncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy, so damage never accumulates across cases.
    auto file = NoisyRgbPng(false);
    c.damage(file);
    Picture picture;
    EXPECT_EQ(DecodePng(file, picture), c.expected);
    EXPECT_TRUE(picture.pixels.empty());
  }
}

TEST(PngDecoder, OnlyThePngSignatureOpensTheGate) {
  auto file = NoisyRgbPng(false);
  Picture picture;
  // Changing a single signature byte is enough to refuse the file.
  file[1] = 'Q';
  EXPECT_EQ(DecodePng(file, picture), DecodeError::kNotThisFormat);
  // A JPEG start is ten bytes, long enough to hold a signature but not the PNG one.
  const std::vector<std::uint8_t> jpeg_start = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
  EXPECT_EQ(DecodePng(jpeg_start, picture), DecodeError::kNotThisFormat);
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
// returns a value. On failure the picture comes back empty, and the caller's comparisons then fail
// too.
Picture LoadSuite(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  Picture picture;
  EXPECT_TRUE(ReadWholeFile(std::string(QUORVEL_CONFORMANCE_DIR) + "/png/" + name, bytes)) << name;
  EXPECT_EQ(DecodePng(bytes, picture), DecodeError::kNone) << name;
  return picture;
}

TEST(PngDecoderSuite, InterlacedFilesMatchTheirPlainTwins) {
  // For each name, the basi file is the interlaced one and basn the plain one.
  const char* kTwins[] = {"0g01", "0g02", "0g04", "0g08", "0g16", "2c08", "2c16", "3p01",
                          "3p02", "3p04", "3p08", "4a08", "4a16", "6a08", "6a16"};
  for (const char* twin : kTwins) {
    SCOPED_TRACE(twin);
    const Picture laced = LoadSuite(std::string("basi") + twin + ".png");
    const Picture plain = LoadSuite(std::string("basn") + twin + ".png");
    EXPECT_EQ(laced.pixels, plain.pixels);
  }
}

// Values read independently (16-bit samples from the files themselves).
TEST(PngDecoderSuite, KnownPixels) {
  const Picture grey16 = LoadSuite("basn0g16.png");  // (1,0) is 0x0900, (31,31) 0x00FF
  // The 16-bit value 0x0900 keeps its high byte 0x09, and 0x00FF becomes 0, not 1, just as in the
  // synthetic grey16 case.
  EXPECT_EQ(grey16.Row(0)[1], Grey(0x09));
  EXPECT_EQ(grey16.Row(31)[31], Grey(0x00));

  const Picture rgba16 = LoadSuite("basn6a16.png");  // (10,9) is EC4D FFFF 0000 94A5
  EXPECT_TRUE(rgba16.has_alpha);
  EXPECT_EQ(rgba16.Row(9)[10], MakePixel(0xEC, 0xFF, 0x00, 0x94));

  const Picture grey_alpha = LoadSuite("basn4a08.png");  // (0,0) is white with alpha 0
  // Grey with alpha drops its alpha channel, so has_alpha is false and a fully transparent white
  // pixel reads as opaque white.
  EXPECT_FALSE(grey_alpha.has_alpha);
  EXPECT_EQ(grey_alpha.Row(0)[0], Grey(255));
}

TEST(PngDecoderSuite, RgbTrnsMakesExactlyThatColourTransparent) {
  const Picture picture = LoadSuite("tbrn2c08.png");  // tRNS colour white, 453 such pixels
  ASSERT_TRUE(picture.has_alpha);
  int transparent = 0;
  for (Pixel p : picture.pixels) {
    if (AlphaOf(p) == 0) {
      ++transparent;
      // p & 0xFFFFFF is the colour without alpha. Transparent pixels must be exactly white, and
      // every other pixel must be fully opaque with no partial alpha.
      EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu);
    } else {
      EXPECT_EQ(AlphaOf(p), 0xFFu);
    }
  }
  EXPECT_EQ(transparent, 453);
}

TEST(PngDecoderSuite, PaletteTrnsGivesEachEntryItsAlpha) {
  const Picture picture = LoadSuite("tm3n3p02.png");  // blue at alpha 0, 85, 170, 255
  ASSERT_TRUE(picture.has_alpha);
  int count[4] = {};
  for (Pixel p : picture.pixels) {
    ASSERT_EQ(p & 0xFFFFFFu, 0x0000FFu);
    // Only the alphas 0, 85, 170 and 255 may occur, and AlphaOf / 85 maps them to counters 0 to 3.
    // Each counter must reach exactly 256.
    ASSERT_EQ(AlphaOf(p) % 85, 0u);
    ++count[AlphaOf(p) / 85];
  }
  for (int n : count) EXPECT_EQ(n, 256);
}

// Grey with tRNS (tbbn0g04, tbwn0g16) and grey with alpha (basn4a08 ...)
// included: a picture without alpha is opaque everywhere.
TEST(PngDecoderSuite, PicturesWithoutAlphaAreOpaque) {
  int opaque_files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QUORVEL_CONFORMANCE_DIR) + "/png")) {
    if (entry.path().extension() != ".png") continue;
    std::vector<std::uint8_t> bytes;
    Picture picture;
    ASSERT_TRUE(ReadWholeFile(entry.path().string(), bytes));
    // Files that fail to decode or that carry alpha are skipped.
    if (DecodePng(bytes, picture) != DecodeError::kNone || picture.has_alpha) continue;
    ++opaque_files;
    for (Pixel p : picture.pixels) ASSERT_EQ(AlphaOf(p), 0xFFu) << entry.path();
  }
  // Requiring more than 100 checked files keeps the test from passing over an empty or unreadable
  // folder.
  EXPECT_GT(opaque_files, 100);
}

}  // namespace
}  // namespace kit::image
