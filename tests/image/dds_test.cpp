// DDS: pixel formats read by their masks, row pitch, and the headers that
// must be refused (compressed, self-contradicting, or promising more pixels
// than the file holds).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "reference_compare.h"
#include "image/dds_channel.h"
#include "image/decoders.h"
#include "image/loader.h"

namespace kit::image {
namespace {

using testing::ByteBuilder;
using testing::ExpectMatchesReference;

// Bits tested against PixelFormat::flags; kDdsdPitch alone belongs to DdsHeader::flags, where it
// decides whether the pitch field is read.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;
constexpr std::uint32_t kDdsdPitch = 0x8;

// The members go in the order flags, bits, red, green, blue, alpha, so each brace list below such
// as {kRgb, 16, 0xF800, 0x07E0, 0x001F, 0} fills them in that order. The defaults describe 24-bit
// RGB with red in the top byte.
struct PixelFormat {
  std::uint32_t flags = kRgb;
  std::uint32_t bits = 24;
  std::uint32_t red = 0xFF0000, green = 0xFF00, blue = 0xFF, alpha = 0;
};

// The defaults make a valid 2 x 2, 24-bit header. Each refusal case changes one field, so the
// fault it names is the only one in the file.
struct DdsHeader {
  std::uint32_t header_size = 124;
  std::uint32_t flags = 0x1007;  // caps, height, width, pixel format
  std::uint32_t width = 2;
  std::uint32_t height = 2;
  std::uint32_t pitch = 0;
  std::uint32_t format_size = 32;
  std::uint32_t four_cc = 0;
  PixelFormat format;

  // Writes the 4-byte magic plus 124 header bytes, so pixel data starts at byte 128. Height is
  // written before width. four_cc sits in the header and not in PixelFormat, between the format
  // flags and the bit count.
  ByteBuilder Build() const {
    ByteBuilder b;
    b.Text("DDS ").U32(header_size).U32(flags).U32(height).U32(width).U32(pitch);
    b.U32(0).U32(0).Repeat(0, 44);  // depth, mip count, reserved
    b.U32(format_size).U32(format.flags).U32(four_cc).U32(format.bits);
    b.U32(format.red).U32(format.green).U32(format.blue).U32(format.alpha);
    b.U32(0x1000).Repeat(0, 16);  // caps; caps 2 to 4 and reserved
    return b;
  }
};

// Copies the pixels into a std::vector<Pixel> so that EXPECT_EQ can compare a whole picture at
// once.
std::vector<Pixel> PixelsOf(const Picture& picture) {
  return {picture.pixels.begin(), picture.pixels.end()};
}

// Writes the low bits/8 bytes of value, least significant first. For example, 0xF800 at 16 bits
// gives F8 in the second byte.
void PutPacked(ByteBuilder& b, std::uint32_t value, std::uint32_t bits) {
  for (std::uint32_t i = 0; i < bits / 8; ++i) b.U8(std::uint8_t(value >> (8 * i)));
}

// Each expected value is the field under the mask, scaled from its maximum to 0..255 and rounded
// to the nearest. For example, mask 0x07E0 with raw 0x0400 gives a field of 32 out of 63, and
// 32*255/63 = 129.5 gives 0x82. Mask 0xE0 with raw 0x60 gives 3 out of 7, which is 109.
TEST(Dds, ChannelsReachEightBits) {
  struct Case {
    std::uint32_t mask, raw;  // raw already in place under the mask
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0x1, 0x1, 255},           {0x6, 0x2, 85},          {0xE0, 0x60, 109},
      {0xF000, 0x8000, 0x88},    {0x7C00, 0x4000, 0x84},  {0x07E0, 0x0400, 0x82},
      {0xFF00, 0xAB00, 0xAB},    {0x3FF, 0x200, 0x80},    {0xFFC00, 0xFFC00, 255},
      {0xFFFF, 0xABCD, 0xAB},    {0xFFFFFFFF, 0x12345678, 0x12},
  };
  for (const Case& c : cases) {
    MaskChannel channel;
    ASSERT_TRUE(MaskChannel::FromMask(c.mask, channel)) << std::hex << c.mask;
    EXPECT_EQ(channel(c.raw), c.expected) << std::hex << c.mask;
    // Setting every bit outside the mask must leave the result unchanged, because a channel reads
    // only its own bits.
    EXPECT_EQ(channel(c.raw | ~c.mask), c.expected) << "bits outside the mask leak in";
    EXPECT_EQ(channel(0), 0u) << std::hex << c.mask;
    // A raw value equal to the whole mask is the field's maximum and must give full 255.
    EXPECT_EQ(channel(c.mask), 255u) << std::hex << c.mask;
  }
  MaskChannel channel;
  // FromMask refuses a zero mask and a mask whose set bits are not contiguous.
  EXPECT_FALSE(MaskChannel::FromMask(0, channel));
  EXPECT_FALSE(MaskChannel::FromMask(0xF0F0, channel)) << "a mask with a gap";
}

// Four pixels whose channels are all 0 or full, so that every format holds
// them exactly: red opaque, green clear, blue opaque, white clear.
const Pixel kColours[] = {MakePixel(255, 0, 0, 255), MakePixel(0, 255, 0, 0),
                          MakePixel(0, 0, 255, 255), MakePixel(255, 255, 255, 0)};

// Every channel of kColours is 0 or 255, so a set channel takes its full mask and a clear one
// takes 0. The packed value is then exact in every format. In X formats the alpha mask is still
// filled, and the decoder must ignore it.
std::uint32_t Pack(Pixel p, const PixelFormat& f) {
  return (RedOf(p) ? f.red : 0) | (GreenOf(p) ? f.green : 0) | (BlueOf(p) ? f.blue : 0) |
         (AlphaOf(p) ? f.alpha : 0);
}

// The same four pixels are packed in each format and must decode to the same values. Only whether
// alpha is kept may differ between formats.
TEST(Dds, FormatsByMaskDecodeAlike) {
  struct Case {
    const char* name;
    PixelFormat format;
    bool has_alpha;
  };
  const std::uint32_t rgba = kRgb | kAlphaPixels;
  const Case cases[] = {
      {"A8R8G8B8", {rgba, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, true},
      {"A8B8G8R8", {rgba, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, true},
      {"X8R8G8B8", {kRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false},
      {"R8G8B8", {kRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0}, false},
      {"B8G8R8", {kRgb, 24, 0xFF, 0xFF00, 0xFF0000, 0}, false},
      {"alpha flag with no alpha mask", {rgba, 24, 0xFF0000, 0xFF00, 0xFF, 0}, false},
      {"R5G6B5", {kRgb, 16, 0xF800, 0x07E0, 0x001F, 0}, false},
      {"A1R5G5B5", {rgba, 16, 0x7C00, 0x03E0, 0x001F, 0x8000}, true},
      {"X1R5G5B5", {kRgb, 16, 0x7C00, 0x03E0, 0x001F, 0x8000}, false},
      {"A4R4G4B4", {rgba, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, true},
      {"A2B10G10R10", {rgba, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, true},
      {"R3G3B2", {kRgb, 8, 0xE0, 0x1C, 0x03, 0}, false},
  };
  for (const Case& c : cases) {
    DdsHeader header;
    header.format = c.format;
    ByteBuilder b = header.Build();
    // The pixel data follows the header directly: four pixels in two rows of two.
    for (Pixel p : kColours) PutPacked(b, Pack(p, c.format), c.format.bits);
    Picture picture;
    ASSERT_EQ(DecodeDds(b.bytes(), picture), DecodeError::kNone) << c.name;
    EXPECT_EQ(picture.has_alpha, c.has_alpha) << c.name;
    for (int i = 0; i < 4; ++i) {
      // Without alpha the decoder must report each pixel as fully opaque, so the expected value
      // has 0xFF000000 ORed in, even where the packed bits held a zero alpha.
      const Pixel expected = c.has_alpha ? kColours[i] : (kColours[i] | 0xFF000000u);
      EXPECT_EQ(picture.pixels[i], expected) << c.name << " pixel " << i;
    }
  }
}

// Luminance comes from the red mask and is copied into all three colours. For example, A4L4 raw
// 0x3C gives luminance 0xC, widened to 0xCC, and alpha 0x3, widened to 0x33. Alpha-only formats
// decode as black.
TEST(Dds, LuminanceAndAlphaOnly) {
  struct Case {
    const char* name;
    PixelFormat format;
    std::uint32_t raw;
    Pixel expected;
    bool has_alpha;
  };
  const Case cases[] = {
      {"L8", {kLuminance, 8, 0xFF, 0, 0, 0}, 0x80, MakePixel(0x80, 0x80, 0x80), false},
      {"L8A8", {kLuminance | kAlphaPixels, 16, 0xFF, 0xFF, 0xFF, 0xFF00}, 0x4080,
       MakePixel(0x80, 0x80, 0x80, 0x40), true},
      {"A4L4", {kLuminance | kAlphaPixels, 8, 0x0F, 0, 0, 0xF0}, 0x3C,
       MakePixel(0xCC, 0xCC, 0xCC, 0x33), true},
      {"A8 is black with alpha", {kAlphaOnly, 8, 0, 0, 0, 0xFF}, 0x7F, MakePixel(0, 0, 0, 0x7F),
       true},
  };
  for (const Case& c : cases) {
    DdsHeader header;
    // At 1 x 1 a single packed value follows the header.
    header.width = header.height = 1;
    header.format = c.format;
    ByteBuilder b = header.Build();
    PutPacked(b, c.raw, c.format.bits);
    Picture picture;
    ASSERT_EQ(DecodeDds(b.bytes(), picture), DecodeError::kNone) << c.name;
    EXPECT_EQ(picture.has_alpha, c.has_alpha) << c.name;
    EXPECT_EQ(picture.pixels[0], c.expected) << c.name;
  }
}

// 2 x 2, 24-bit, each row padded to `stride` bytes with 0xEE, the last row
// cut after its pixels.
ByteBuilder Padded(DdsHeader header, std::uint32_t stride) {
  // Only the first row gets padding, so the file ends right after the last pixel. A decoder that
  // demanded pitch bytes for the last row would report these files as truncated.
  ByteBuilder b = header.Build();
  // With the default masks, the bytes 1, 2, 3 read little-endian as 0x030201, which is red 3,
  // green 2, blue 1.
  const std::uint8_t rows[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  for (int y = 0; y < 2; ++y) {
    for (std::uint8_t v : rows[y]) b.U8(v);
    if (y == 0) b.Repeat(0xEE, stride - 6);
  }
  return b;
}

// The step between rows is the pitch only when kDdsdPitch is set and the pitch covers a full row.
// Otherwise the step is the packed width of 6 bytes: a pitch of 9 without its flag, or a pitch of
// 4 with it, both read 6-byte rows.
TEST(Dds, RowPitch) {
  const std::vector<Pixel> expected = {MakePixel(3, 2, 1), MakePixel(6, 5, 4),
                                       MakePixel(9, 8, 7), MakePixel(12, 11, 10)};
  struct Case {
    const char* name;
    std::uint32_t flags, pitch, stride;
  };
  const Case cases[] = {
      {"pitch with padding", 0x1007 | kDdsdPitch, 9, 9},
      {"pitch equal to the row", 0x1007 | kDdsdPitch, 6, 6},
      {"pitch field without its flag", 0x1007, 9, 6},
      {"pitch shorter than the row", 0x1007 | kDdsdPitch, 4, 6},
  };
  for (const Case& c : cases) {
    DdsHeader header;
    header.flags = c.flags;
    header.pitch = c.pitch;
    Picture picture;
    ASSERT_EQ(DecodeDds(Padded(header, c.stride).bytes(), picture), DecodeError::kNone) << c.name;
    EXPECT_EQ(PixelsOf(picture), expected) << c.name;
  }
}

TEST(Dds, RefusesBadFiles) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    DecodeError error;
  };
  // Builds a default header, applies one change, and appends data_bytes bytes of 0x5A. The default
  // of 12 is exactly 2 x 2 pixels at 3 bytes each.
  auto with = [](auto change, std::size_t data_bytes = 12) {
    DdsHeader h;
    change(h);
    ByteBuilder b = h.Build();
    b.Repeat(0x5A, data_bytes);
    return b.bytes();
  };
  // 16 data bytes hold 2 x 2 pixels at 32 bits, so format faults are never also truncation.
  auto format = [&](PixelFormat f) {
    return with([&](DdsHeader& h) { h.format = f; }, 16);
  };
  // The four characters are packed little-endian, so code[0] becomes the lowest byte of four_cc.
  auto fourcc = [&](const char* code, std::uint32_t flags) {
    return with([&](DdsHeader& h) {
      h.format.flags = flags;
      h.four_cc = std::uint32_t(code[0]) | std::uint32_t(code[1]) << 8 |
                  std::uint32_t(code[2]) << 16 | std::uint32_t(code[3]) << 24;
    });
  };
  // A header of 128 bytes with no pixel data after it.
  const std::vector<std::uint8_t> header_only = DdsHeader{}.Build();
  const Case cases[] = {
      {"empty", {}, DecodeError::kNotThisFormat},
      {"other magic", ByteBuilder().Text("DDS!").Repeat(0, 140), DecodeError::kNotThisFormat},
      {"magic alone", ByteBuilder().Text("DDS ").U32(124), DecodeError::kTruncated},
      {"header cut short",
       std::vector<std::uint8_t>(header_only.begin(), header_only.end() - 1),
       DecodeError::kTruncated},
      {"header size 123", with([](DdsHeader& h) { h.header_size = 123; }), DecodeError::kBadHeader},
      {"pixel format size 0", with([](DdsHeader& h) { h.format_size = 0; }),
       DecodeError::kBadHeader},
      {"DXT1", fourcc("DXT1", kFourCc), DecodeError::kUnsupported},
      {"DX10", fourcc("DX10", kFourCc), DecodeError::kUnsupported},
      {"FourCC 0", fourcc("\0\0\0\0", kFourCc), DecodeError::kUnsupported},
      {"FourCC beside RGB", fourcc("DXT5", kFourCc | kRgb), DecodeError::kUnsupported},
      {"palette", format({0x20, 8, 0, 0, 0, 0}), DecodeError::kUnsupported},
      {"no kind of pixel", format({0x8, 24, 0xFF0000, 0xFF00, 0xFF, 0}),
       DecodeError::kUnsupported},
      {"RGB and luminance at once", format({kRgb | kLuminance, 24, 0xFF0000, 0xFF00, 0xFF, 0}),
       DecodeError::kUnsupported},
      {"12 bits per pixel", format({kRgb, 12, 0xF00, 0xF0, 0xF, 0}), DecodeError::kUnsupported},
      {"all masks 0", format({kRgb, 24, 0, 0, 0, 0}), DecodeError::kBadHeader},
      {"blue mask 0", format({kRgb, 24, 0xFF0000, 0xFF00, 0, 0}), DecodeError::kBadHeader},
      {"masks overlap", format({kRgb, 24, 0xFF0000, 0xFFFF00, 0xFF, 0}), DecodeError::kBadHeader},
      {"alpha over a colour",
       format({kRgb | kAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF}), DecodeError::kBadHeader},
      {"mask with a gap", format({kRgb, 24, 0xF0F000, 0xF00, 0xF, 0}), DecodeError::kBadHeader},
      {"mask outside the pixel", format({kLuminance, 8, 0xFF000000, 0, 0, 0}),
       DecodeError::kBadHeader},
      {"width 0", with([](DdsHeader& h) { h.width = 0; }), DecodeError::kBadHeader},
      {"height 0", with([](DdsHeader& h) { h.height = 0; }), DecodeError::kBadHeader},
      {"header without pixels", header_only, DecodeError::kTruncated},
      {"one byte short", with([](DdsHeader&) {}, 11), DecodeError::kTruncated},
      {"padded rows short",
       with([](DdsHeader& h) { h.flags |= kDdsdPitch; h.pitch = 8; }, 13), DecodeError::kTruncated},
      // Sizes that a fuzzer found: each must fail at once, allocating nothing.
      {"1 x 16777217 in a few bytes", with([](DdsHeader& h) { h.width = 1; h.height = 16777217; }),
       DecodeError::kTruncated},
      {"128 x 659463", with([](DdsHeader& h) { h.width = 128; h.height = 659463; }),
       DecodeError::kTruncated},
      {"huge pitch", with([](DdsHeader& h) { h.flags |= kDdsdPitch; h.pitch = 0xFFFFFFFF; }),
       DecodeError::kTruncated},
      {"65536 x 65536", with([](DdsHeader& h) { h.width = h.height = 65536; }),
       DecodeError::kTooLarge},
      {"0xFFFFFFFF square", with([](DdsHeader& h) { h.width = h.height = 0xFFFFFFFF; }),
       DecodeError::kTooLarge},
  };
  // Every refusal must leave the picture untouched: no pixels and width 0.
  for (const Case& c : cases) {
    Picture picture;
    EXPECT_EQ(DecodeDds(c.bytes, picture), c.error) << c.name;
    EXPECT_TRUE(picture.pixels.empty()) << c.name;
    EXPECT_EQ(picture.width, 0) << c.name;
  }
}

// Each whole file must decode, and then every shorter prefix from 0 bytes up must fail without
// leaving pixels. The padded file is 128 + 9 + 6 = 143 bytes long. The 16-bit file is 128 + 8
// bytes long.
TEST(Dds, EveryPrefixFailsCleanly) {
  DdsHeader padded;
  padded.flags |= kDdsdPitch;
  padded.pitch = 9;
  DdsHeader a1r5g5b5;
  a1r5g5b5.format = {kRgb | kAlphaPixels, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
  ByteBuilder small16 = a1r5g5b5.Build();
  // Four 16-bit pixels: alpha only, all colour without alpha, and two mixed values, so that each
  // channel is read across both bytes.
  small16.U16(0x8000).U16(0x7FFF).U16(0x1234).U16(0xFEDC);
  for (const std::vector<std::uint8_t>& file : {Padded(padded, 9).bytes(), small16.bytes()}) {
    Picture whole;
    ASSERT_EQ(DecodeDds(file, whole), DecodeError::kNone);
    for (std::size_t n = 0; n < file.size(); ++n) {
      Picture picture;
      EXPECT_NE(DecodeDds(FileBytes(file.data(), n), picture), DecodeError::kNone) << n;
      EXPECT_TRUE(picture.pixels.empty()) << n;
    }
  }
}

// Skipped when the conformance folder is absent, as in builds without the public test pictures.
TEST(Dds, MatchesReferencePictures) {
  if (!std::filesystem::is_directory(QUORVEL_CONFORMANCE_DIR)) GTEST_SKIP();
  struct Case {
    const char* path;
    const char* reference;
    int tolerance;  // 1 where a 5-bit channel may be widened differently
  };
  // The references of 24-bit files and of grey with alpha carry no alpha
  // (the PNG rules drop grey alpha), so those compare colour only.
  const Case cases[] = {
      {"dds/oiio/dds_rgba8.dds", "dds/oiio/reference/_src.png", 0},
      {"dds/oiio/dds_rgba8_mips.dds", "dds/oiio/reference/_src.png", 0},
      {"dds/oiio/dds_rgb8.dds", "dds/oiio/reference/_src.png", 0},
      {"dds/oiio/dds_bgr8.dds", "dds/oiio/reference/_src.png", 0},
      {"dds/pillow/bgr15.dds", "dds/pillow/reference/bgr15.png", 1},
      {"dds/pillow/uncompressed_la.dds", "dds/pillow/reference/uncompressed_la.png", 0},
  };
  // ExpectMatchesReference receives the decoder itself, so one helper serves every format's tests.
  for (const Case& c : cases) ExpectMatchesReference(DecodeDds, c.path, c.reference, c.tolerance);
}

}  // namespace
}  // namespace kit::image
