// The loader around the decoders: the format order, content over extension,
// unreadable files, and the alpha companion.
#include "image/loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "encode_fixtures.h"

namespace kit::image {
namespace {

namespace fs = std::filesystem;
using testing::ByteBuilder;
using testing::EncodeJpeg;
using testing::EncodePng;
using Bytes = std::vector<std::uint8_t>;

// ---- Fixtures, each two pixels wide and two high unless a case says otherwise.

void BmpHeaders(ByteBuilder& b, int width, int height, int bits, std::uint32_t palette_entries,
                std::uint32_t pixel_bytes) {
  // The pixel offset is the 14-byte file header, plus the 40-byte info header, plus 4 bytes per
  // palette entry; with 256 grey entries that is 1078.
  const std::uint32_t offset = 14 + 40 + palette_entries * 4;
  // Writes "BM", then the whole file size, two reserved fields as one zero, and the pixel offset.
  b.Text("BM").U32(offset + pixel_bytes).U32(0).U32(offset);
  // A positive height marks bottom-up rows. Then come 1 plane, the bit count, compression 0 (none)
  // and the pixel data size.
  b.U32(40).I32(width).I32(height).U16(1).U16(std::uint16_t(bits)).U32(0).U32(pixel_bytes);
  // Writes equal resolution fields, a used-colour count equal to the palette size, and 0 important
  // colours.
  b.U32(2835).U32(2835).U32(palette_entries).U32(0);
}

// Pads each row to a multiple of 4 bytes: width 2 at 24 bits is 48 bits, so (48 + 31) / 32 * 4 = 8
// bytes, of which 2 are padding.
std::uint32_t BmpRowBytes(int width, int bits) { return (std::uint32_t(width * bits) + 31) / 32 * 4; }

// Rows are stored bottom-up, as most BMP files have them.
Bytes Bmp24(int width, int height, const std::vector<Pixel>& pixels) {
  ByteBuilder b;
  const std::uint32_t row_bytes = BmpRowBytes(width, 24);
  BmpHeaders(b, width, height, 24, 0, row_bytes * height);
  // A positive height means the last row comes first in the file, so y runs downwards.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Pixel p = pixels[std::size_t(y * width + x)];
      // BMP stores each pixel as blue, green, red.
      b.U8(std::uint8_t(BlueOf(p))).U8(std::uint8_t(GreenOf(p))).U8(std::uint8_t(RedOf(p)));
    }
    b.Repeat(0, row_bytes - std::uint32_t(width) * 3);
  }
  return b;
}

Bytes Bmp8(int width, int height, const std::vector<Pixel>& palette,
           const std::vector<std::uint8_t>& indices) {
  ByteBuilder b;
  const std::uint32_t row_bytes = BmpRowBytes(width, 8);
  BmpHeaders(b, width, height, 8, std::uint32_t(palette.size()), row_bytes * height);
  for (Pixel p : palette) {
    // Each palette entry is blue, green, red and a reserved zero byte.
    b.U8(std::uint8_t(BlueOf(p))).U8(std::uint8_t(GreenOf(p))).U8(std::uint8_t(RedOf(p))).U8(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    // Writes one index byte per pixel; a 2-wide row is padded from 2 to 4 bytes.
    for (int x = 0; x < width; ++x) b.U8(indices[std::size_t(y * width + x)]);
    b.Repeat(0, row_bytes - std::uint32_t(width));
  }
  return b;
}

// 16 bits per pixel without bit fields: 5-5-5, so red has 5 bits.
Bytes Bmp16(int width, int height, const std::vector<std::uint16_t>& pixels) {
  ByteBuilder b;
  const std::uint32_t row_bytes = BmpRowBytes(width, 16);
  BmpHeaders(b, width, height, 16, 0, row_bytes * height);
  for (int y = height - 1; y >= 0; --y) {
    // The 5-5-5 values are written as given, so the caller chooses the bits.
    for (int x = 0; x < width; ++x) b.U16(pixels[std::size_t(y * width + x)]);
    b.Repeat(0, row_bytes - std::uint32_t(width) * 2);
  }
  return b;
}

Bytes Tga24(int width, int height, const std::vector<Pixel>& pixels) {
  ByteBuilder b;
  // Image type 2 is uncompressed true colour. There is no ID field and no colour map, and the
  // colour-map spec and the origin are zero.
  b.U8(0).U8(0).U8(2).U16(0).U16(0).U8(0).U16(0).U16(0);
  b.U16(std::uint16_t(width)).U16(std::uint16_t(height)).U8(24).U8(0x20);  // top-down
  // Top-down order lets the pixels be written exactly as the vector holds them.
  for (Pixel p : pixels) {
    b.U8(std::uint8_t(BlueOf(p))).U8(std::uint8_t(GreenOf(p))).U8(std::uint8_t(RedOf(p)));
  }
  return b;
}

Bytes Bgra(int width, int height, const std::vector<Pixel>& pixels) {
  ByteBuilder b;
  b.Text("BGRA").U32(0x08080808).U32(std::uint32_t(width)).U32(std::uint32_t(height));
  for (Pixel p : pixels) b.U32(p);  // little-endian 0xAARRGGBB is blue, green, red, alpha
  return b;
}

// A8R8G8B8, the commonest uncompressed DDS layout.
Bytes Dds32(int width, int height, const std::vector<Pixel>& pixels) {
  ByteBuilder b;
  // The DDS header puts the height before the width.
  b.Text("DDS ").U32(124).U32(0x1007).U32(std::uint32_t(height)).U32(std::uint32_t(width));
  // Writes zero pitch, depth and mipmap count, then 44 reserved bytes.
  b.U32(0).U32(0).U32(0).Repeat(0, 44);
  // The channel masks match Pixel's 0xAARRGGBB layout, so each Pixel is written unchanged below.
  b.U32(32).U32(0x41).U32(0).U32(32).U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(
      0xFF000000);
  b.U32(0x1000).Repeat(0, 16);
  for (Pixel p : pixels) b.U32(p);
  return b;
}

Bytes PngRgba(int width, int height, const std::vector<Pixel>& pixels) {
  std::vector<std::uint16_t> samples;
  for (Pixel p : pixels) {
    samples.insert(samples.end(), {std::uint16_t(RedOf(p)), std::uint16_t(GreenOf(p)),
                                   std::uint16_t(BlueOf(p)), std::uint16_t(AlphaOf(p))});
  }
  // Colour type 6 is RGBA, at 8 bits per sample.
  return EncodePng(width, height, 6, 8, samples);
}

Bytes PngGrey(int width, int height, const std::vector<std::uint16_t>& levels) {
  // Colour type 0 is grey, with one 8-bit level per pixel.
  return EncodePng(width, height, 0, 8, levels);
}

Bytes JpegGrey(int width, int height, std::uint8_t level) {
  // Every pixel gets the same grey level, at quality 90.
  return EncodeJpeg(width, height, 1, Bytes(std::size_t(width * height), level), 90);
}

// Adds an opaque alpha byte on top: Rgb(0x102030) is 0xFF102030.
Pixel Rgb(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// The picture every companion case lays its alpha over: no channel is 0 or 255,
// so a companion value that leaks into colour shows.
const std::vector<Pixel> kColours = {Rgb(0x102030), Rgb(0x405060), Rgb(0x708090),
                                     Rgb(0xA0B0C0)};

std::vector<Pixel> PixelsOf(const Picture& picture) {
  return {picture.pixels.begin(), picture.pixels.end()};
}

std::vector<std::uint32_t> AlphasOf(const Picture& picture) {
  std::vector<std::uint32_t> alphas;
  for (Pixel p : picture.pixels) alphas.push_back(AlphaOf(p));
  return alphas;
}

std::vector<Pixel> WithAlphas(const std::vector<Pixel>& colours,
                              const std::vector<std::uint32_t>& alphas) {
  std::vector<Pixel> out;
  // Keeps the low 24 colour bits and puts the alpha in the top byte: Rgb(0x405060) with 0x40
  // becomes 0x40405060. alphas needs at least as many entries as colours.
  for (std::size_t i = 0; i < colours.size(); ++i) out.push_back((colours[i] & 0xFFFFFF) | alphas[i] << 24);
  return out;
}

// Each test gets its own empty folder, removed with everything in it.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the string's buffer is passed writable and
    // afterwards holds the created folder's path.
    std::string pattern = (fs::temp_directory_path() / "quorvel-loader-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps teardown from throwing if removal fails.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = dir_ / name;
    // Creates subfolders such as dir.v2 that some case names contain.
    fs::create_directories(path.parent_path());
    // trunc lets a test rewrite the same companion name case after case, with no bytes left over
    // from a longer earlier file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  LoadError Load(const std::string& name, Picture& picture) {
    picture.width = picture.height = 7;  // a failed load must clear what it is given
    picture.pixels.assign(49, 0);
    return LoadPictureFile(Path(name), picture);
  }

  fs::path dir_;
};

// Checks the fields that Load pre-fills with 7 x 7, so a failed load that leaves them shows.
void ExpectEmpty(const Picture& picture, const std::string& what) {
  EXPECT_EQ(picture.width, 0) << what;
  EXPECT_EQ(picture.height, 0) << what;
  EXPECT_TRUE(picture.pixels.empty()) << what;
}

// ---- The format order.

using Decoder = DecodeError (*)(FileBytes, Picture&);
// Pairs each decoder with a name used only in failure messages.
struct Format {
  const char* name;
  Decoder decode;
};
// The order here must match the files array below, where index f pairs each file with its own
// decoder.
const Format kFormats[] = {{"BMP", DecodeBmp},   {"JPEG", DecodeJpeg}, {"PNG", DecodePng},
                           {"BGRA", DecodeBgra}, {"TGA", DecodeTga},   {"DDS", DecodeDds}};

// No two formats' gates admit the same file, so the order never changes what
// a valid file becomes; what shows is which decoder accepts, and which reason
// a refused file carries.
TEST_F(Loader, EachFormatAcceptsOnlyItsOwnFiles) {
  // The JPEG holds 12 bytes of mid grey, which is 2 x 2 pixels of 3 components.
  const Bytes files[] = {Bmp24(2, 2, kColours), EncodeJpeg(2, 2, 3, Bytes(12, 0x80), 90),
                         PngRgba(2, 2, kColours), Bgra(2, 2, kColours),
                         Tga24(2, 2, kColours),   Dds32(2, 2, kColours)};
  for (std::size_t f = 0; f < std::size(files); ++f) {
    Picture own;
    ASSERT_EQ(kFormats[f].decode(files[f], own), DecodeError::kNone) << kFormats[f].name;
    for (std::size_t other = 0; other < std::size(kFormats); ++other) {
      if (other == f) continue;
      Picture picture;
      // Every other decoder must refuse at its gate with kNotThisFormat, not with some later
      // error.
      EXPECT_EQ(kFormats[other].decode(files[f], picture), DecodeError::kNotThisFormat)
          << kFormats[other].name << " decoder on a " << kFormats[f].name << " file";
    }
    Picture any;
    // DecodeAnyFormat must give exactly what the file's own decoder gives.
    ASSERT_EQ(DecodeAnyFormat(files[f], any), DecodeError::kNone) << kFormats[f].name;
    EXPECT_EQ(any.width, own.width) << kFormats[f].name;
    EXPECT_EQ(any.height, own.height) << kFormats[f].name;
    EXPECT_EQ(any.has_alpha, own.has_alpha) << kFormats[f].name;
    EXPECT_EQ(PixelsOf(any), PixelsOf(own)) << kFormats[f].name;
  }
}

// A file that passes one format's gate and fails its decoder still goes on
// through the later formats; when none accepts it, the reason reported is
// the decoder's whose gate it passed, not "not this format" from the rest.
TEST_F(Loader, RefusedFileKeepsTheReasonOfTheFormatItClaims) {
  struct Case {
    const char* name;
    Bytes bytes;
    Decoder claimed;
  };
  Bytes bmp = Bmp24(2, 2, kColours);
  // 54 bytes are the 14-byte file header plus the 40-byte info header.
  bmp.resize(54);  // the headers and no pixels
  Bytes png = PngRgba(2, 2, kColours);
  // Cutting the last 20 bytes leaves the signature in place, so the PNG gate still passes.
  png.resize(png.size() - 20);
  Bytes bgra = Bgra(2, 2, kColours);
  bgra.pop_back();
  Bytes tga = Tga24(2, 2, kColours);
  // Removes 3 bytes, one 24-bit pixel.
  tga.resize(tga.size() - 3);
  Bytes dds = Dds32(2, 2, kColours);
  // Removes 4 bytes, one 32-bit pixel.
  dds.resize(dds.size() - 4);
  const Case cases[] = {
      {"BMP headers only", bmp, DecodeBmp},
      {"JPEG with no frame", ByteBuilder().Bytes({0xFF, 0xD8, 0xFF, 0xD9}).bytes(), DecodeJpeg},
      {"PNG cut short", png, DecodePng},
      {"BGRA one byte short", bgra, DecodeBgra},
      {"TGA one pixel short", tga, DecodeTga},
      {"DDS one pixel short", dds, DecodeDds},
  };
  for (const Case& c : cases) {
    Picture own, any;
    // The expected reason comes from the claimed decoder itself, so the test does not fix which
    // error each one gives.
    const DecodeError reason = c.claimed(c.bytes, own);
    ASSERT_NE(reason, DecodeError::kNone) << c.name;
    // Without this guard, a fixture that failed its own gate would make the comparison below
    // trivially kNotThisFormat.
    ASSERT_NE(reason, DecodeError::kNotThisFormat) << c.name << " did not pass its gate";
    EXPECT_EQ(DecodeAnyFormat(c.bytes, any), reason) << c.name;
    ExpectEmpty(any, c.name);
  }
}

// ---- Content, not extension; files that give no picture.

TEST_F(Loader, ContentNotExtensionDecidesTheFormat) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool has_alpha;
    std::vector<std::uint32_t> alphas;
  };
  const std::vector<Pixel> translucent = WithAlphas(kColours, {0x00, 0x40, 0xC0, 0xFF});
  // Each name's extension names a different format from the bytes written under it.
  const Case cases[] = {
      {"png1.png", EncodeJpeg(2, 2, 3, Bytes(12, 0x80), 90), false, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"bmp1.bmp", PngRgba(2, 2, translucent), true, {0x00, 0x40, 0xC0, 0xFF}},
      {"bg.jpg", Bmp24(2, 2, kColours), false, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"jpg1.jpg", Tga24(2, 2, kColours), false, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"png2.png", Dds32(2, 2, translucent), true, {0x00, 0x40, 0xC0, 0xFF}},
  };
  for (const Case& c : cases) {
    Write(c.name, c.bytes);
    Picture picture;
    ASSERT_EQ(Load(c.name, picture), LoadError::kNone) << c.name;
    EXPECT_EQ(picture.width, 2) << c.name;
    EXPECT_EQ(picture.height, 2) << c.name;
    EXPECT_EQ(picture.has_alpha, c.has_alpha) << c.name;
    // Formats without alpha must give 0xFF for every pixel.
    EXPECT_EQ(AlphasOf(picture), c.alphas) << c.name;
  }
  Picture bmp;
  // bg.jpg is still on disk from the loop above.
  ASSERT_EQ(Load("bg.jpg", bmp), LoadError::kNone);
  EXPECT_EQ(PixelsOf(bmp), kColours) << "a BMP under a JPEG name keeps its exact colours";
}

TEST_F(Loader, UnreadableOrUnrecognisedFilesGiveNoPicture) {
  Write("empty.bmp", {});
  Write("text.png", ByteBuilder().Text("not a picture at all, only words").bytes());
  // Makes a folder that bears a picture's name, so it cannot be read as a file.
  fs::create_directory(Path("folder.jpg"));
  // A named pipe nobody writes to would block a plain open() for ever.
  ASSERT_EQ(mkfifo(Path("pipe.jpg").c_str(), 0600), 0);
  struct Case {
    const char* name;
    LoadError expected;
  } cases[] = {
      {"empty.bmp", LoadError::kNoFormat},
      {"text.png", LoadError::kNoFormat},
      {"missing.jpg", LoadError::kFileUnreadable},
      {"folder.jpg", LoadError::kFileUnreadable},
      {"pipe.jpg", LoadError::kFileUnreadable},
  };
  for (const Case& c : cases) {
    Picture picture;
    // Every case fails, and ExpectEmpty confirms that the 7 x 7 Load pre-fills was cleared.
    EXPECT_EQ(Load(c.name, picture), c.expected) << c.name;
    ExpectEmpty(picture, c.name);
  }
}

// ---- The alpha companion.

TEST(CompanionName, InsertsBeforeTheLastDotOfTheLastComponent) {
  const struct {
    const char* name;
    const char* companion;
  } cases[] = {
      {"bg.jpg", "bg_a.jpg"},         {"name", "name_a"},
      {"a.b.c", "a.b_a.c"},           {"dir.v2/pic", "dir.v2/pic_a"},
      {"dir/pic.png", "dir/pic_a.png"}, {"../up/bmp1.bmp", "../up/bmp1_a.bmp"},
      {"trailing.", "trailing_a."},
  };
  // A dot inside a folder name is not the extension, and a trailing dot still takes the suffix
  // before it.
  for (const auto& c : cases) EXPECT_EQ(CompanionName(c.name), c.companion) << c.name;
}

TEST_F(Loader, CompanionGivesAlphaFromItsRedChannel) {
  std::vector<Pixel> grey_palette;
  // Index i maps to grey level i, so each pixel's index becomes its alpha.
  for (std::uint32_t i = 0; i < 256; ++i) grey_palette.push_back(MakePixel(i, i, i));
  // The reds 0x11, 0xF0, 0x00 and 0xFF differ from the greens and blues, so taking the wrong
  // channel shows.
  const std::vector<Pixel> colour_palette = {MakePixel(0x11, 0xEE, 0xEE), MakePixel(0xF0, 0, 0x0F),
                                             MakePixel(0x00, 0xFF, 0xFF), MakePixel(0xFF, 0, 0)};
  struct Case {
    const char* name;
    Bytes companion;
    std::vector<std::uint32_t> alphas;
  };
  // In the 5-bit case, 0x7C00 has red 31 and must become 0xFF. 0x03FF has red 0 with full green
  // and blue, so it gives 0x00.
  const Case cases[] = {
      {"grey BMP: the grey level, white opaque and black transparent",
       Bmp8(2, 2, grey_palette, {0x00, 0x40, 0xC0, 0xFF}), {0x00, 0x40, 0xC0, 0xFF}},
      {"grey PNG", PngGrey(2, 2, {0xFF, 0x00, 0x80, 0x01}), {0xFF, 0x00, 0x80, 0x01}},
      {"grey JPEG", JpegGrey(2, 2, 0xFF), {0xFF, 0xFF, 0xFF, 0xFF}},
      {"pure green", Bmp24(2, 2, std::vector<Pixel>(4, Rgb(0x00FF00))), {0, 0, 0, 0}},
      {"pure blue", Bmp24(2, 2, std::vector<Pixel>(4, Rgb(0x0000FF))), {0, 0, 0, 0}},
      {"colour: only red counts",
       Bmp24(2, 2, {Rgb(0x7FFFFF), Rgb(0x00FFFF), Rgb(0xFF0000), Rgb(0x010203)}),
       {0x7F, 0x00, 0xFF, 0x01}},
      {"palette: the red of the palette colour", Bmp8(2, 2, colour_palette, {0, 1, 2, 3}),
       {0x11, 0xF0, 0x00, 0xFF}},
      {"5-bit red reaches the full range",
       Bmp16(2, 2, {0x7C00, 0x03FF, 0x7FFF, 0x0000}), {0xFF, 0x00, 0xFF, 0x00}},
      {"RGBA PNG: its red, not its alpha",
       PngRgba(2, 2, {MakePixel(0xFF, 0, 0, 0), MakePixel(0, 0xFF, 0xFF, 0xFF),
                      MakePixel(0x33, 0, 0, 0x99), MakePixel(0xCC, 0, 0, 0x11)}),
       {0xFF, 0x00, 0x33, 0xCC}},
  };
  // The main picture is a plain 24-bit BMP with no alpha of its own, so all its alpha must come
  // from the companion.
  Write("bmp1.bmp", Bmp24(2, 2, kColours));
  for (const Case& c : cases) {
    // Rewritten each case; the main picture stays the same throughout.
    Write("bmp1_a.bmp", c.companion);
    Picture picture;
    ASSERT_EQ(Load("bmp1.bmp", picture), LoadError::kNone) << c.name;
    EXPECT_TRUE(picture.has_alpha) << c.name;
    // Colours stay exact; only the top byte comes from the companion's red.
    EXPECT_EQ(PixelsOf(picture), WithAlphas(kColours, c.alphas)) << c.name;
  }
}

TEST_F(Loader, CompanionIsFoundByNameAndReadByContent) {
  // The viewer's own names: a BMP background whose companion is a grey PNG.
  Write("bg.jpg", Bmp24(2, 2, kColours));
  // The companion keeps the .jpg name but holds a PNG.
  Write("bg_a.jpg", PngGrey(2, 2, {0x00, 0x40, 0xC0, 0xFF}));
  // This name has no extension, so _a is appended at the end of the last component.
  Write("dir.v2/pic", Bmp24(2, 2, kColours));
  Write("dir.v2/pic_a", PngGrey(2, 2, {0x00, 0x40, 0xC0, 0xFF}));
  for (const char* name : {"bg.jpg", "dir.v2/pic"}) {
    Picture picture;
    ASSERT_EQ(Load(name, picture), LoadError::kNone) << name;
    EXPECT_TRUE(picture.has_alpha) << name;
    EXPECT_EQ(AlphasOf(picture), (std::vector<std::uint32_t>{0x00, 0x40, 0xC0, 0xFF})) << name;
  }
}

TEST_F(Loader, CompanionOfAnotherSizeFailsTheWholeLoad) {
  struct Case {
    const char* name;
    Bytes picture;
    Bytes companion;
  };
  // The last case shows that the size check applies even beside a picture with alpha of its own.
  const Case cases[] = {
      {"one pixel narrower", Bmp24(2, 2, kColours), PngGrey(1, 2, {0xFF, 0xFF})},
      {"one pixel shorter", Bmp24(2, 2, kColours), PngGrey(2, 1, {0xFF, 0xFF})},
      {"one pixel wider", Bmp24(2, 2, kColours), Bmp24(3, 2, std::vector<Pixel>(6, Rgb(0xFFFFFF)))},
      {"beside a PNG with alpha of its own", PngRgba(2, 2, kColours), PngGrey(1, 2, {0, 0})},
  };
  for (const Case& c : cases) {
    Write("pic.png", c.picture);
    Write("pic_a.png", c.companion);
    Picture picture;
    EXPECT_EQ(Load("pic.png", picture), LoadError::kCompanionSize) << c.name;
    // A size mismatch leaves no picture, not even the main one.
    ExpectEmpty(picture, c.name);
  }
}

TEST_F(Loader, PictureWithAlphaOfItsOwnKeepsIt) {
  const std::vector<Pixel> translucent = WithAlphas(kColours, {0x00, 0x40, 0xC0, 0xFF});
  // Were this companion applied, every alpha would become 0.
  const Bytes black_companion = PngGrey(2, 2, {0, 0, 0, 0});
  for (const Bytes& own : {PngRgba(2, 2, translucent), Bgra(2, 2, translucent)}) {
    Write("png1.png", own);
    Write("png1_a.png", black_companion);
    Picture picture;
    ASSERT_EQ(Load("png1.png", picture), LoadError::kNone);
    EXPECT_TRUE(picture.has_alpha);
    // The pixels keep their own alphas exactly.
    EXPECT_EQ(PixelsOf(picture), translucent);
  }
}

TEST_F(Loader, CompanionThatGivesNoPictureIsIgnored) {
  Bytes cut_png = PngGrey(2, 2, {0, 0, 0, 0});
  // Half a PNG passes the gate but gives no picture.
  cut_png.resize(cut_png.size() / 2);
  struct Case {
    const char* name;
    Bytes companion;
  };
  const Case cases[] = {
      {"empty", {}},
      {"no format accepts it", ByteBuilder().Text("plain words, no picture").bytes()},
      {"a PNG cut short", cut_png},
  };
  Write("bmp2.bmp", Bmp24(2, 2, kColours));
  for (const Case& c : cases) {
    Write("bmp2_a.bmp", c.companion);
    Picture picture;
    ASSERT_EQ(Load("bmp2.bmp", picture), LoadError::kNone) << c.name;
    // An ignored companion adds no alpha and leaves the colours untouched.
    EXPECT_FALSE(picture.has_alpha) << c.name;
    EXPECT_EQ(PixelsOf(picture), kColours) << c.name;
  }
  fs::remove(Path("bmp2_a.bmp"));
  // A folder under the companion's name cannot be read, and it is ignored like the cases above.
  fs::create_directory(Path("bmp2_a.bmp"));
  Picture picture;
  ASSERT_EQ(Load("bmp2.bmp", picture), LoadError::kNone) << "a folder as the companion";
  EXPECT_FALSE(picture.has_alpha);
}

}  // namespace
}  // namespace kit::image
