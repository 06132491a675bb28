// TGA: the four pixel orders, run-length packets across rows, colour maps,
// the three colour sizes, and the header limits that make up its gate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "reference_compare.h"
#include "image/decoders.h"
#include "image/loader.h"

namespace kit::image {
namespace {

using testing::ByteBuilder;
using testing::ExpectMatchesReference;

// Mirrors the TGA header field by field. Its defaults make an uncompressed 2 x 2 24-bit
// true-colour header with no ID or colour map, so each test sets only what it changes.
struct TgaHeader {
  std::uint8_t id_length = 0;
  std::uint8_t map_type = 0;
  std::uint8_t image_type = 2;
  std::uint16_t map_first = 0;
  std::uint16_t map_length = 0;
  std::uint8_t map_bits = 0;
  std::uint16_t x_origin = 0;
  std::uint16_t y_origin = 0;
  std::uint16_t width = 2;
  std::uint16_t height = 2;
  std::uint8_t pixel_bits = 24;
  std::uint8_t descriptor = 0x20;  // top-down, so the bytes read in picture order

  // Writes the fields in header order, 18 bytes in all. Callers append the ID, map and pixel bytes
  // after it.
  ByteBuilder Build() const {
    ByteBuilder b;
    b.U8(id_length).U8(map_type).U8(image_type).U16(map_first).U16(map_length).U8(map_bits);
    b.U16(x_origin).U16(y_origin).U16(width).U16(height).U8(pixel_bits).U8(descriptor);
    return b;
  }
};

std::vector<Pixel> PixelsOf(const Picture& picture) {
  return {picture.pixels.begin(), picture.pixels.end()};
}

// The four pixels of a 2 x 2 picture, top row first, and their 24-bit bytes.
const Pixel kTopLeft = MakePixel(0xFF, 0, 0), kTopRight = MakePixel(0, 0xFF, 0),
            kBottomLeft = MakePixel(0, 0, 0xFF), kBottomRight = MakePixel(0x10, 0x20, 0x30);
// This is the order every decode must produce, whatever order the file stores.
const std::vector<Pixel> kFour = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};

// True-colour TGA stores a 24-bit pixel as blue, green, red.
void PutBgr(ByteBuilder& b, Pixel p) { b.U8(BlueOf(p)).U8(GreenOf(p)).U8(RedOf(p)); }

TEST(Tga, FourPixelOrdersDecodeAlike) {
  struct Order {
    std::uint8_t descriptor;
    std::vector<Pixel> stored;  // in file order
  };
  // Descriptor bit 0x20 means top-down rows and 0x10 means right-to-left pixels, and each stored
  // list is kFour rearranged to match.
  const Order orders[] = {
      {0x00, {kBottomLeft, kBottomRight, kTopLeft, kTopRight}},  // bottom-up, left to right
      {0x10, {kBottomRight, kBottomLeft, kTopRight, kTopLeft}},  // bottom-up, right to left
      {0x20, {kTopLeft, kTopRight, kBottomLeft, kBottomRight}},  // top-down, left to right
      {0x30, {kTopRight, kTopLeft, kBottomRight, kBottomLeft}},  // top-down, right to left
  };
  for (const Order& order : orders) {
    for (bool rle : {false, true}) {
      TgaHeader header;
      header.image_type = rle ? 10 : 2;
      header.descriptor = order.descriptor;
      // A packet header's low seven bits hold the count minus one, so 0x03 is a raw packet of four
      // pixels.
      ByteBuilder b = header.Build();
      // One raw packet for all four pixels, so it also runs across the row end.
      if (rle) b.U8(0x03);
      for (Pixel p : order.stored) PutBgr(b, p);
      Picture picture;
      ASSERT_EQ(DecodeTga(b.bytes(), picture), DecodeError::kNone)
          << int(order.descriptor) << (rle ? " rle" : " raw");
      EXPECT_EQ(PixelsOf(picture), kFour) << int(order.descriptor) << (rle ? " rle" : " raw");
    }
  }
}

// A 3 x 2 picture, top-down: a run of 4 ends in the second row, and a raw
// packet of 2 finishes it.
ByteBuilder RleAcrossRows() {
  TgaHeader header;
  header.image_type = 10;
  header.width = 3;
  ByteBuilder b = header.Build();
  // 0x80 marks a run, so 0x80 | 3 repeats the BGR pixel four times: three in the first row and one
  // in the second. Header 1 is then a raw packet of two pixels, blue and then green.
  b.U8(0x80 | 3).Bytes({0x30, 0x20, 0x10});
  b.U8(1).Bytes({0xFF, 0, 0, 0, 0xFF, 0});
  return b;
}

// Type 9, 2 x 2, with an image ID, a colour map starting at index 5 and
// 16-bit entries, and runs of indices.
ByteBuilder ColourMappedRle() {
  TgaHeader header;
  header.id_length = 3;
  header.map_type = 1;
  header.image_type = 9;
  header.map_first = 5;
  header.map_length = 2;
  header.map_bits = 16;
  header.pixel_bits = 8;
  ByteBuilder b = header.Build();
  // The three ID bytes are skipped before the map. The 5-5-5 entries 0x7C00 and 0x03E0 are pure
  // red at index 5 and pure green at index 6, so a run of two 6s, then raw 5 and 6, gives green,
  // green, red, green.
  b.Text("id!").U16(0x7C00).U16(0x03E0);
  b.U8(0x80 | 1).U8(6).U8(1).U8(5).U8(6);
  return b;
}

TEST(Tga, DecodesEachPixelKind) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool has_alpha;
    std::vector<Pixel> pixels;
  };
  // Builds a plain header with the given type and pixel size, 2 x 1 unless told otherwise.
  auto header = [](std::uint8_t type, std::uint8_t bits, std::uint16_t width = 2,
                   std::uint16_t height = 1) {
    TgaHeader h;
    h.image_type = type;
    h.pixel_bits = bits;
    h.width = width;
    h.height = height;
    return h;
  };
  // Builds a type 1 header with a map. Pixel values count from map_first, so in the 39 case index
  // 40 picks the second entry, BGR bytes 4, 5, 6, which decode to (6, 5, 4).
  auto mapped = [](std::uint8_t index_bits, std::uint16_t first, std::uint16_t length,
                   std::uint8_t entry_bits) {
    TgaHeader h;
    h.map_type = 1;
    h.image_type = 1;
    h.map_first = first;
    h.map_length = length;
    h.map_bits = entry_bits;
    h.pixel_bits = index_bits;
    h.width = 2;
    h.height = 1;
    return h;
  };
  TgaHeader unused_map = header(2, 16);
  unused_map.map_type = 1;
  unused_map.map_length = 2;
  unused_map.map_bits = 15;  // skipped in a true-colour file, whatever its entry size

  // For the 16-bit case, the blue field 16 widens as 16 << 3 | 16 >> 2 = 0x84, and a red field of
  // 31 gives 0xFF. 0x4210 holds 16 in every field, so it decodes as grey 0x84.
  const Case cases[] = {
      // 5-5-5 widened by repeating the top bits; the top bit is not alpha.
      {"16-bit", header(2, 16).Build().U16(0x8000 | 0x7C00 | 0x0010).U16(0x4210), false,
       {MakePixel(0xFF, 0, 0x84), MakePixel(0x84, 0x84, 0x84)}},
      // Five pixels: four at a time, then one alone.
      {"24-bit",
       header(2, 24, 5).Build().Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), false,
       {MakePixel(3, 2, 1), MakePixel(6, 5, 4), MakePixel(9, 8, 7), MakePixel(12, 11, 10),
        MakePixel(15, 14, 13)}},
      {"32-bit carries alpha, 0 included", header(2, 32).Build().U32(0x80112233).U32(0x00445566),
       true, {0x80112233, 0x00445566}},
      {"unused 15-bit map skipped", unused_map.Build().U16(0x1234).U16(0x5678).U16(0x7FFF).U16(0),
       false, {MakePixel(0xFF, 0xFF, 0xFF), MakePixel(0, 0, 0)}},
      {"map starting at 39, 24-bit entries",
       mapped(8, 39, 2, 24).Build().Bytes({1, 2, 3, 4, 5, 6}).U8(40).U8(39), false,
       {MakePixel(6, 5, 4), MakePixel(3, 2, 1)}},
      {"32-bit map entries carry alpha", mapped(8, 0, 1, 32).Build().U32(0x40FF0000).U8(0).U8(0),
       true, {0x40FF0000, 0x40FF0000}},
      {"16-bit indices", mapped(16, 300, 2, 24).Build().Bytes({1, 2, 3, 4, 5, 6}).U16(301).U16(300),
       false, {MakePixel(6, 5, 4), MakePixel(3, 2, 1)}},
      {"RLE across rows", RleAcrossRows(), false,
       {MakePixel(0x10, 0x20, 0x30), MakePixel(0x10, 0x20, 0x30), MakePixel(0x10, 0x20, 0x30),
        MakePixel(0x10, 0x20, 0x30), MakePixel(0, 0, 0xFF), MakePixel(0, 0xFF, 0)}},
      {"colour-mapped RLE with an ID", ColourMappedRle(), false,
       {MakePixel(0, 0xFF, 0), MakePixel(0, 0xFF, 0), MakePixel(0xFF, 0, 0),
        MakePixel(0, 0xFF, 0)}},
  };
  for (const Case& c : cases) {
    Picture picture;
    ASSERT_EQ(DecodeTga(c.bytes, picture), DecodeError::kNone) << c.name;
    EXPECT_EQ(picture.has_alpha, c.has_alpha) << c.name;
    EXPECT_EQ(PixelsOf(picture), c.pixels) << c.name;
  }
}

TEST(Tga, RefusesBadFiles) {
  struct Case {
    const char* name;
    TgaHeader header;
    std::vector<std::uint8_t> data;  // after the header
    DecodeError error;
  };
  // Applies a single change to a default header.
  auto with = [](auto change) {
    TgaHeader h;
    change(h);
    return h;
  };
  // Twelve bytes are exactly the four 24-bit pixels of the default 2 x 2.
  const std::vector<std::uint8_t> four24(12, 0x55);
  // Sets a two-entry 24-bit map with 8-bit indices, and map2 supplies its six bytes.
  auto colour_mapped = [](TgaHeader& h) {
    h.map_type = 1;
    h.image_type = 1;
    h.map_length = 2;
    h.map_bits = 24;
    h.pixel_bits = 8;
  };
  const std::vector<std::uint8_t> map2 = {1, 2, 3, 4, 5, 6};
  auto map_then = [&](std::initializer_list<std::uint8_t> indices) {
    std::vector<std::uint8_t> v = map2;
    v.insert(v.end(), indices);
    return v;
  };
  // Header limits, wrong types and unsupported sizes give kNotThisFormat, and interleaved rows
  // give kUnsupported. A present but empty map is kBadHeader and short data is kTruncated. Indices
  // outside the map and packets overrunning the four pixels are kCorrupt: a run of five and a raw
  // packet of five both exceed 2 x 2. Two 128-pixel runs cannot fill 4095 x 4095.
  const Case cases[] = {
      {"grey type 3", with([](TgaHeader& h) { h.image_type = 3; h.pixel_bits = 8; }), four24,
       DecodeError::kNotThisFormat},
      {"grey type 11", with([](TgaHeader& h) { h.image_type = 11; h.pixel_bits = 8; }), four24,
       DecodeError::kNotThisFormat},
      {"type 0", with([](TgaHeader& h) { h.image_type = 0; }), four24, DecodeError::kNotThisFormat},
      {"width 4096", with([](TgaHeader& h) { h.width = 4096; }), four24,
       DecodeError::kNotThisFormat},
      {"height 0", with([](TgaHeader& h) { h.height = 0; }), four24, DecodeError::kNotThisFormat},
      {"x origin", with([](TgaHeader& h) { h.x_origin = 1; }), four24, DecodeError::kNotThisFormat},
      {"y origin as GIMP writes it", with([](TgaHeader& h) { h.y_origin = 2; }), four24,
       DecodeError::kNotThisFormat},
      {"15-bit pixels", with([](TgaHeader& h) { h.pixel_bits = 15; }), four24,
       DecodeError::kNotThisFormat},
      {"15-bit map entries",
       with([&](TgaHeader& h) { colour_mapped(h); h.map_bits = 15; }), map_then({0, 0, 0, 0}),
       DecodeError::kNotThisFormat},
      {"mapped type without a map", with([&](TgaHeader& h) { colour_mapped(h); h.map_type = 0; }),
       map_then({0, 0, 0, 0}), DecodeError::kNotThisFormat},
      {"map type 2", with([](TgaHeader& h) { h.map_type = 2; }), four24,
       DecodeError::kNotThisFormat},
      {"24-bit indices", with([&](TgaHeader& h) { colour_mapped(h); h.pixel_bits = 24; }),
       map_then({0, 0, 0, 0}), DecodeError::kNotThisFormat},
      {"interleaved rows", with([](TgaHeader& h) { h.descriptor = 0x40; }), four24,
       DecodeError::kUnsupported},
      {"empty colour map", with([&](TgaHeader& h) { colour_mapped(h); h.map_length = 0; }),
       {0, 0, 0, 0}, DecodeError::kBadHeader},
      {"ID past the end", with([](TgaHeader& h) { h.id_length = 20; }), {1, 2, 3},
       DecodeError::kTruncated},
      {"map past the end", with([&](TgaHeader& h) { colour_mapped(h); h.map_length = 200; }),
       map_then({0, 0, 0, 0}), DecodeError::kTruncated},
      {"pixels short", TgaHeader{}, std::vector<std::uint8_t>(11, 0), DecodeError::kTruncated},
      {"index past the map", with(colour_mapped), map_then({0, 1, 2, 0}), DecodeError::kCorrupt},
      {"index below the first entry",
       with([&](TgaHeader& h) { colour_mapped(h); h.map_first = 1; }), map_then({1, 2, 0, 1}),
       DecodeError::kCorrupt},
      {"RLE run past the end", with([](TgaHeader& h) { h.image_type = 10; }),
       {0x80 | 4, 1, 2, 3}, DecodeError::kCorrupt},
      {"RLE raw packet past the end", with([](TgaHeader& h) { h.image_type = 10; }),
       {0x04, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, DecodeError::kCorrupt},
      {"RLE data ends early", with([](TgaHeader& h) { h.image_type = 10; }),
       {0x80 | 2, 1, 2, 3, 0x00}, DecodeError::kTruncated},
      // 4095 x 4095 from a few bytes: refused before 64 MB are allocated.
      {"RLE cannot fill the picture",
       with([](TgaHeader& h) { h.image_type = 10; h.width = 4095; h.height = 4095; }),
       {0xFF, 1, 2, 3, 0xFF, 1, 2, 3}, DecodeError::kTruncated},
  };
  // Each case builds a fresh file, and every refusal must leave the picture empty with width 0.
  for (const Case& c : cases) {
    ByteBuilder b = c.header.Build();
    for (std::uint8_t v : c.data) b.U8(v);
    Picture picture;
    EXPECT_EQ(DecodeTga(b.bytes(), picture), c.error) << c.name;
    EXPECT_TRUE(picture.pixels.empty()) << c.name;
    EXPECT_EQ(picture.width, 0) << c.name;
  }
}

TEST(Tga, EveryPrefixFailsCleanly) {
  TgaHeader raw;
  raw.id_length = 2;
  raw.map_type = 1;
  raw.map_length = 1;
  raw.map_bits = 24;
  raw.pixel_bits = 32;
  // 0x08 leaves the top-down bit clear, so rows are bottom-up, and sets an attribute count of 8.
  // The file also carries an ID and a one-entry map, which must be skipped in true colour.
  raw.descriptor = 0x08;
  ByteBuilder raw_file = raw.Build();
  // Appends two ID bytes, one 24-bit map entry, and then four 32-bit pixels for the 2 x 2.
  raw_file.Text("id").Bytes({9, 9, 9}).U32(0x80112233).U32(0x01020304).U32(5).U32(6);
  for (const std::vector<std::uint8_t>& file :
       {raw_file.bytes(), RleAcrossRows().bytes(), ColourMappedRle().bytes()}) {
    Picture whole;
    ASSERT_EQ(DecodeTga(file, whole), DecodeError::kNone);
    // The whole file decodes first, so a failure comes only from cutting. Each strict prefix, from
    // empty to one byte short, must fail with no pixels left.
    for (std::size_t n = 0; n < file.size(); ++n) {
      Picture picture;
      EXPECT_NE(DecodeTga(FileBytes(file.data(), n), picture), DecodeError::kNone) << n;
      EXPECT_TRUE(picture.pixels.empty()) << n;
    }
  }
}

TEST(Tga, MatchesReferencePictures) {
  // Skips the test when the conformance folder is absent.
  if (!std::filesystem::is_directory(QUORVEL_CONFORMANCE_DIR)) GTEST_SKIP();
  struct Case {
    std::string path, reference;
    int tolerance;  // 1 where a 5-bit channel may be widened differently
  };
  std::vector<Case> cases;
  // All eight files in the first folder share one reference picture.
  for (const char* name : {"CCM8", "UCM8", "CTC16", "UTC16", "CTC24", "UTC24", "CTC32", "UTC32"}) {
    cases.push_back({std::string("tga/truevision/") + name + ".TGA",
                     "tga/truevision/reference/color.png", 0});
  }
  for (const char* name : {"bottom_left", "bottom_right", "top_left", "top_right", "cmap_offset",
                           "b5-attrib", "b5-noattrib", "b5-unused-cmap"}) {
    const std::string base = name;
    // rfind with position 0 is a starts-with test, so only the b5- files get tolerance 1.
    cases.push_back({"tga/image-rs/" + base + ".tga", "tga/image-rs/reference/" + base + ".tga.png",
                     base.rfind("b5-", 0) == 0 ? 1 : 0});
  }
  // Raw and run-length versions of each mode are compared with the same reference.
  for (const char* mode : {"p", "rgb", "rgba"}) {
    for (const char* coding : {"raw", "rle"}) {
      cases.push_back({std::string("tga/pillow/200x32_") + mode + "_bl_" + coding + ".tga",
                       std::string("tga/pillow/reference/200x32_") + mode + ".png", 0});
    }
  }
  // Each case uses the default ReferenceAlpha::kCompare.
  for (const Case& c : cases) ExpectMatchesReference(DecodeTga, c.path, c.reference, c.tolerance);
}

}  // namespace
}  // namespace kit::image
