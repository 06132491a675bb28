// Every prefix of small valid files of each format through the whole format
// order: each decodes or fails cleanly (the sanitizer build catches reads
// past the end). Where the rules are stricter, so is the check: a PNG cut
// anywhere makes no picture, an uncompressed file cut inside its pixels makes
// none, and a JPEG whose headers are whole keeps its full size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "encode_fixtures.h"
#include "image/loader.h"

namespace kit::image {
namespace {

using testing::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

enum class Rule {
  kDecodesOrFails,   // nothing promised beyond a clean result
  kShortFails,       // every prefix shorter than `whole` bytes fails
  kJpegHeaderKept,   // a prefix holding the headers loads at full size (see JpegCuts)
};

struct Sample {
  std::string name;
  Bytes bytes;
  Rule rule;
  std::size_t whole = 0;  // for kShortFails; 0 means the whole file
};

// Where a JPEG cut still makes a full-size picture: after the first scan's
// header, anywhere but inside a later marker segment. libjpeg ends data that
// runs out with an EOI marker of its own, which completes a scan cut short but
// is nonsense as the rest of a table or scan header cut in two (fatal there).
struct JpegCuts {
  std::size_t header_end = 0;                                   // past the first SOS segment
  std::vector<std::pair<std::size_t, std::size_t>> segments;  // later marker segments

  explicit JpegCuts(const Bytes& file) {
    std::size_t pos = 2;
    bool in_scan = false;
    while (pos + 1 < file.size()) {
      if (in_scan && (file[pos] != 0xFF || file[pos + 1] == 0x00 || file[pos + 1] == 0xFF ||
                      (file[pos + 1] >= 0xD0 && file[pos + 1] <= 0xD7))) {
        ++pos;  // entropy-coded data, stuffed bytes, fill bytes and restart markers
        continue;
      }
      if (file[pos] != 0xFF || file[pos + 1] == 0xD9 || pos + 4 > file.size()) break;
      const std::size_t end = pos + 2 + (std::size_t(file[pos + 2]) << 8 | file[pos + 3]);
      if (header_end == 0) {
        if (file[pos + 1] == 0xDA) header_end = end;
      } else {
        segments.emplace_back(pos, end);
      }
      in_scan = in_scan || file[pos + 1] == 0xDA;
      pos = end;
    }
    if (header_end == 0) header_end = file.size();
  }

  bool KeepsFullSize(std::size_t cut) const {
    if (cut < header_end) return false;
    for (auto [start, end] : segments) {
      if (cut > start + 1 && cut < end) return false;
    }
    return true;
  }
};

// All cut points of a small file; a larger one gets every cut through its
// headers and an even spread over the rest, which keeps the test quick.
std::vector<std::size_t> CutPoints(std::size_t size) {
  constexpr std::size_t kEvery = 512, kSpread = 256;
  std::vector<std::size_t> cuts;
  for (std::size_t n = 0; n < size && n < kEvery; ++n) cuts.push_back(n);
  if (size > kEvery) {
    const std::size_t step = std::max<std::size_t>(1, (size - kEvery) / kSpread);
    for (std::size_t n = kEvery; n < size; n += step) cuts.push_back(n);
    for (std::size_t n = size > 8 ? size - 8 : 0; n < size; ++n) cuts.push_back(n);
  }
  return cuts;
}

void Sweep(const Sample& sample) {
  Picture full;
  ASSERT_EQ(DecodeAnyFormat(sample.bytes, full), DecodeError::kNone)
      << sample.name << " does not load whole";
  const std::size_t whole = sample.whole ? sample.whole : sample.bytes.size();
  const JpegCuts jpeg(sample.rule == Rule::kJpegHeaderKept ? sample.bytes : Bytes{});
  int faults = 0;
  for (std::size_t cut : CutPoints(sample.bytes.size())) {
    // A buffer of exactly the prefix, so a read past it is a read past an allocation.
    const Bytes prefix(sample.bytes.begin(), sample.bytes.begin() + std::ptrdiff_t(cut));
    Picture picture;
    const DecodeError error = DecodeAnyFormat(prefix, picture);
    std::string fault;
    if (error == DecodeError::kNone) {
      if (picture.width <= 0 || picture.height <= 0 ||
          picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        fault = "a picture whose size and pixels disagree";
      } else if (!picture.has_alpha &&
                 std::any_of(picture.pixels.begin(), picture.pixels.end(),
                             [](Pixel p) { return AlphaOf(p) != 0xFF; })) {
        // Pixels the decoder never wrote often show here, as stale memory.
        fault = "a picture without alpha whose alpha bytes are not all 0xFF";
      } else if (sample.rule == Rule::kShortFails && cut < whole) {
        fault = "loads although it is cut short";
      } else if (sample.rule == Rule::kJpegHeaderKept && jpeg.KeepsFullSize(cut) &&
                 (picture.width != full.width || picture.height != full.height)) {
        fault = "loads at another size";
      }
    } else if (!picture.pixels.empty() || picture.width != 0 || picture.height != 0) {
      fault = "fails but leaves a picture behind";
    } else if (sample.rule == Rule::kJpegHeaderKept && jpeg.KeepsFullSize(cut)) {
      fault = std::string("fails with its headers whole: ") + DecodeErrorName(error);
    }
    if (!fault.empty()) {
      ADD_FAILURE() << sample.name << " cut to " << cut << " bytes: " << fault;
      if (++faults == 5) return;  // enough to see the fault
    }
  }
}

Bytes Conformance(const std::string& path) {
  Bytes bytes;
  ReadWholeFile(std::string(QUORVEL_CONFORMANCE_DIR) + "/" + path, bytes);
  return bytes;
}

// Samples whose bytes are empty are conformance files that are not there:
// skipped when the whole folder is missing, a failure when only they are.
void SweepAll(const std::vector<Sample>& samples) {
  const bool have_folder = std::filesystem::is_directory(QUORVEL_CONFORMANCE_DIR);
  bool skipped = false;
  for (const Sample& sample : samples) {
    if (!sample.bytes.empty()) {
      Sweep(sample);
    } else if (have_folder) {
      ADD_FAILURE() << "cannot read " << sample.name;
    } else {
      skipped = true;
    }
  }
  if (skipped) GTEST_SKIP() << "no conformance pictures at " << QUORVEL_CONFORMANCE_DIR;
}

TEST(Truncation, Png) {
  // 16-bit grey, palette and RGB with tRNS, interlaced palette with tRNS.
  std::vector<std::uint16_t> samples;
  for (int i = 0; i < 6 * 5; ++i) samples.push_back(std::uint16_t(i % 4));
  const Bytes laced = testing::EncodePng(
      6, 5, 3, 2, samples,
      {.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
       .trns = {0, 128},
       .interlaced = true});
  SweepAll({
      {"png/basn0g01.png", Conformance("png/basn0g01.png"), Rule::kShortFails},
      {"png/basi0g16.png", Conformance("png/basi0g16.png"), Rule::kShortFails},
      {"png/basi3p02.png", Conformance("png/basi3p02.png"), Rule::kShortFails},
      {"png/basn6a08.png", Conformance("png/basn6a08.png"), Rule::kShortFails},
      {"png/tbrn2c08.png", Conformance("png/tbrn2c08.png"), Rule::kShortFails},
      {"interlaced palette with tRNS", laced, Rule::kShortFails},
  });
}

TEST(Truncation, Jpeg) {
  Bytes gradient;
  for (int i = 0; i < 24 * 16 * 3; ++i) gradient.push_back(std::uint8_t(i * 7));
  SweepAll({
      {"jpeg/libjpeg-turbo/testorig.jpg", Conformance("jpeg/libjpeg-turbo/testorig.jpg"),
       Rule::kJpegHeaderKept},
      {"jpeg/pillow/hopper_gray.jpg", Conformance("jpeg/pillow/hopper_gray.jpg"),
       Rule::kJpegHeaderKept},
      {"progressive colour", testing::EncodeJpeg(24, 16, 3, gradient, 80, true),
       Rule::kJpegHeaderKept},
  });
}

TEST(Truncation, Bmp) {
  // Whether a BMP cut inside its pixels loads is the decoder's choice; only
  // a clean result is asked for.
  SweepAll({
      {"bmp/g/pal1.bmp", Conformance("bmp/g/pal1.bmp"), Rule::kDecodesOrFails},
      {"bmp/g/pal4rle.bmp", Conformance("bmp/g/pal4rle.bmp"), Rule::kDecodesOrFails},
      {"bmp/g/pal8rle.bmp", Conformance("bmp/g/pal8rle.bmp"), Rule::kDecodesOrFails},
      {"bmp/g/pal8os2.bmp", Conformance("bmp/g/pal8os2.bmp"), Rule::kDecodesOrFails},
      {"bmp/g/rgb16-565.bmp", Conformance("bmp/g/rgb16-565.bmp"), Rule::kDecodesOrFails},
      {"bmp/q/rgb32-7187.bmp", Conformance("bmp/q/rgb32-7187.bmp"), Rule::kDecodesOrFails},
  });
}

TEST(Truncation, Tga) {
  SweepAll({
      {"tga/image-rs/cmap_offset.tga", Conformance("tga/image-rs/cmap_offset.tga"),
       Rule::kDecodesOrFails},
      {"tga/image-rs/b5-unused-cmap.tga", Conformance("tga/image-rs/b5-unused-cmap.tga"),
       Rule::kDecodesOrFails},
      {"tga/image-rs/bottom_left.tga", Conformance("tga/image-rs/bottom_left.tga"),
       Rule::kDecodesOrFails},
      {"tga/truevision/CCM8.TGA", Conformance("tga/truevision/CCM8.TGA"),
       Rule::kDecodesOrFails},
  });
}

TEST(Truncation, Dds) {
  // A 128-byte header, then the first image; mip levels after it may go.
  SweepAll({
      {"dds/oiio/dds_rgba8.dds", Conformance("dds/oiio/dds_rgba8.dds"), Rule::kShortFails},
      {"dds/oiio/dds_r5g6b5.dds", Conformance("dds/oiio/dds_r5g6b5.dds"), Rule::kShortFails},
      {"dds/oiio/dds_rgba8_mips.dds", Conformance("dds/oiio/dds_rgba8_mips.dds"),
       Rule::kShortFails, 128 + 16 * 8 * 4},
  });
}

TEST(Truncation, Bgra) {
  ByteBuilder eight, sixteen;
  eight.Text("BGRA").U32(0x08080808).U32(3).U32(2);
  for (int i = 0; i < 3 * 2 * 4; ++i) eight.U8(std::uint8_t(i * 11));
  sixteen.Text("BGRA").U32(0x10101010).U32(2).U32(2);
  for (int i = 0; i < 2 * 2 * 4; ++i) sixteen.U16(std::uint16_t(i * 4099));
  SweepAll({{"8-bit", eight, Rule::kShortFails}, {"16-bit", sixteen, Rule::kShortFails}});
}

}  // namespace
}  // namespace kit::image
