#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "encode_fixtures.h"
#include "image/decoders.h"
#include "image/loader.h"

namespace kit::image {
namespace {

using testing::EncodeJpeg;

// A smooth picture that JPEG keeps well, so the decoded pixels can be
// compared with the source at a small tolerance.
std::vector<std::uint8_t> SmoothSamples(int width, int height, int components) {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int values[4] = {x * 255 / (width - 1), y * 255 / (height - 1),
                             (x + y) * 255 / (width + height - 2), 128};
      samples.insert(samples.end(), values, values + components);
    }
  }
  return samples;
}

// A picture with a lot of scan data, for cutting it at many places.
std::vector<std::uint8_t> NoisySamples(int width, int height) {
  std::vector<std::uint8_t> samples(std::size_t(width) * height * 3);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::uint8_t((i * 2654435761u) >> 24);
  return samples;
}

// Offset of the first marker of this type, or 0.
std::size_t FindMarker(const std::vector<std::uint8_t>& file, std::uint8_t type) {
  for (std::size_t i = 2; i + 3 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == type) return i;
  }
  return 0;
}

constexpr std::uint8_t kStartOfFrame = 0xC0, kStartOfScan = 0xDA;

int MaxDifference(const Picture& picture, const std::vector<std::uint8_t>& samples) {
  int worst = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Pixel p = picture.pixels[i];
    const int got[3] = {int(RedOf(p)), int(GreenOf(p)), int(BlueOf(p))};
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(got[c] - samples[i * 3 + c]));
  }
  return worst;
}

TEST(JpegDecoder, ColourDecodesCloseToItsSource) {
  const auto samples = SmoothSamples(40, 24, 3);
  Picture picture;
  ASSERT_EQ(DecodeJpeg(EncodeJpeg(40, 24, 3, samples, 95), picture), DecodeError::kNone);
  EXPECT_EQ(picture.width, 40);
  EXPECT_EQ(picture.height, 24);
  EXPECT_FALSE(picture.has_alpha);
  EXPECT_LE(MaxDifference(picture, samples), 12);
  for (Pixel p : picture.pixels) ASSERT_EQ(AlphaOf(p), 0xFFu);
}

TEST(JpegDecoder, GreyStaysGrey) {
  const auto samples = SmoothSamples(24, 16, 1);
  Picture picture;
  ASSERT_EQ(DecodeJpeg(EncodeJpeg(24, 16, 1, samples, 95), picture), DecodeError::kNone);
  ASSERT_EQ(picture.pixels.size(), samples.size());
  EXPECT_FALSE(picture.has_alpha);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Pixel p = picture.pixels[i];
    ASSERT_EQ(RedOf(p), GreenOf(p));
    ASSERT_EQ(RedOf(p), BlueOf(p));
    ASSERT_EQ(AlphaOf(p), 0xFFu);
    ASSERT_NEAR(int(RedOf(p)), samples[i], 6) << i;
  }
}

// Adobe CMYK is stored inverted (255 is no ink) and converted naively.
TEST(JpegDecoder, CmykIsConvertedToColour) {
  constexpr int kSide = 16;
  const std::uint8_t kInks[][4] = {{255, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}};
  const Pixel kExpected[] = {MakePixel(255, 0, 0), MakePixel(255, 255, 255), MakePixel(0, 0, 0)};
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < kSide; ++y) {
    for (const auto& ink : kInks) {
      for (int x = 0; x < kSide; ++x) samples.insert(samples.end(), ink, ink + 4);
    }
  }
  Picture picture;
  ASSERT_EQ(DecodeJpeg(EncodeJpeg(3 * kSide, kSide, 4, samples, 95), picture), DecodeError::kNone);
  EXPECT_FALSE(picture.has_alpha);
  for (int block = 0; block < 3; ++block) {
    const Pixel p = picture.Row(kSide / 2)[block * kSide + kSide / 2];
    const Pixel want = kExpected[block];
    EXPECT_NEAR(int(RedOf(p)), int(RedOf(want)), 4) << block;
    EXPECT_NEAR(int(GreenOf(p)), int(GreenOf(want)), 4) << block;
    EXPECT_NEAR(int(BlueOf(p)), int(BlueOf(want)), 4) << block;
    EXPECT_EQ(AlphaOf(p), 0xFFu);
  }
}

struct Range {
  std::size_t begin, end;
};

// The entropy-coded data of each scan: from the end of its SOS segment to the
// next marker (a 0xFF byte followed by neither a stuffed 0 nor a restart).
std::vector<Range> ScanData(const std::vector<std::uint8_t>& file) {
  std::vector<Range> scans;
  for (std::size_t i = FindMarker(file, kStartOfScan); i != 0 && i + 3 < file.size();) {
    std::size_t end = i + 2 + (file[i + 2] << 8 | file[i + 3]);
    const std::size_t begin = end;
    while (end + 1 < file.size() &&
           !(file[end] == 0xFF && file[end + 1] != 0 && (file[end + 1] & 0xF8) != 0xD0)) {
      ++end;
    }
    scans.push_back({begin, end});
    i = end;
    while (i + 3 < file.size() && !(file[i] == 0xFF && file[i + 1] == kStartOfScan)) ++i;
    if (i + 3 >= file.size()) break;
  }
  return scans;
}

// Data that ends inside a scan still makes a picture of the full size; a
// file that ends before its first scan makes none. Elsewhere (inside a scan
// header, or in the tables between progressive scans) either may happen, as
// libjpeg reads its own end marker as the missing bytes. Every prefix is
// decoded, so the sanitizers see each place a file can end.
TEST(JpegDecoder, TruncatedFilesLoadAtFullSizeOnceTheScanHasBegun) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const auto file = EncodeJpeg(48, 32, 3, NoisySamples(48, 32), 90, progressive);
    const std::vector<Range> scans = ScanData(file);
    const std::size_t first_scan_marker = FindMarker(file, kStartOfScan);
    ASSERT_EQ(scans.size(), progressive ? 10u : 1u);
    for (std::size_t size = 0; size < file.size(); ++size) {
      SCOPED_TRACE(size);
      const bool in_scan = std::any_of(scans.begin(), scans.end(), [&](const Range& r) {
        return size >= r.begin && size <= r.end;
      });
      Picture picture;
      const DecodeError error = DecodeJpeg(std::span(file).first(size), picture);
      if (size < 2) {
        ASSERT_EQ(error, DecodeError::kNotThisFormat);
      } else if (size <= first_scan_marker) {
        ASSERT_EQ(error, DecodeError::kTruncated);
      } else if (in_scan) {
        ASSERT_EQ(error, DecodeError::kNone);
      }
      if (error == DecodeError::kNone) {
        ASSERT_EQ(picture.width, 48);
        ASSERT_EQ(picture.height, 32);
        ASSERT_EQ(picture.pixels.size(), 48u * 32u);
      } else {
        ASSERT_TRUE(picture.pixels.empty());
      }
    }
  }
}

TEST(JpegDecoder, RefusedFiles) {
  const auto good = EncodeJpeg(16, 8, 3, SmoothSamples(16, 8, 3), 90);
  // The frame header: marker, length, precision, height, width, components.
  const std::size_t frame = FindMarker(good, kStartOfFrame);
  auto huge = good;
  huge[frame + 5] = huge[frame + 7] = 0xFD;
  huge[frame + 6] = huge[frame + 8] = 0xE8;  // 65000 x 65000, past the pixel cap
  auto bad_frame = good;
  bad_frame[frame + 9] = 2;  // two components in a segment sized for three
  // Progressive scans repeated far past any encoder's count, each of which
  // would cost a pass over the picture.
  const auto progressive = EncodeJpeg(8, 8, 1, SmoothSamples(8, 8, 1), 90, true);
  std::size_t last_scan = 0;
  for (std::size_t i = 2; i + 1 < progressive.size(); ++i) {
    if (progressive[i] == 0xFF && progressive[i + 1] == kStartOfScan) last_scan = i;
  }
  std::vector<std::uint8_t> stalling(progressive.begin(), progressive.end() - 2);
  for (int i = 0; i < 1100; ++i) {
    stalling.insert(stalling.end(), progressive.begin() + std::ptrdiff_t(last_scan),
                    progressive.end() - 2);
  }
  stalling.insert(stalling.end(), {0xFF, 0xD9});

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    DecodeError expected;
  };
  const Case cases[] = {
      {"empty", {}, DecodeError::kNotThisFormat},
      {"no SOI", {0xFF, 0xD9, 0xFF, 0xD8}, DecodeError::kNotThisFormat},
      {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, DecodeError::kNotThisFormat},
      {"SOI and nothing more", {0xFF, 0xD8}, DecodeError::kTruncated},
      {"frame header of the wrong length", bad_frame, DecodeError::kCorrupt},
      {"65000 x 65000", huge, DecodeError::kTooLarge},
      {"1100 repeated scans", stalling, DecodeError::kCorrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    EXPECT_EQ(DecodeJpeg(c.bytes, picture), c.expected);
    EXPECT_TRUE(picture.pixels.empty());
  }
}

DecodeError DecodeSuiteFile(const std::string& name, Picture& picture) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(ReadWholeFile(std::string(QUORVEL_CONFORMANCE_DIR) + "/jpeg/" + name, bytes));
  return DecodeJpeg(bytes, picture);
}

TEST(JpegDecoderSuite, PrecisionAndCodingVariants) {
  Picture picture;
  EXPECT_EQ(DecodeSuiteFile("libjpeg-turbo/monkey12.jpg", picture), DecodeError::kUnsupported);
  // libjpeg-turbo has the arithmetic decoder that IJG's 6b lacked.
  ASSERT_EQ(DecodeSuiteFile("libjpeg-turbo/testimgari.jpg", picture), DecodeError::kNone);
  EXPECT_EQ(picture.width, 227);
  EXPECT_EQ(picture.height, 149);
}

}  // namespace
}  // namespace kit::image
