/*
 * Loads a file and its PNG reference from the conformance folder, decodes the first with the given
 * decoder and the second with DecodePng, and requires equal sizes. It then counts pixels whose
 * channels differ by more than the tolerance. Alpha is compared only as the mode allows.
 */
#include "reference_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "image/loader.h"

namespace kit::image::testing {

void ExpectMatchesReference(Decoder decode, const std::string& path,
                            const std::string& reference, int tolerance,
                            ReferenceAlpha reference_alpha) {
  const std::string dir = std::string(QUORVEL_CONFORMANCE_DIR) + "/";
  std::vector<std::uint8_t> bytes, reference_bytes;
  ASSERT_TRUE(ReadWholeFile(dir + path, bytes)) << path;
  ASSERT_TRUE(ReadWholeFile(dir + reference, reference_bytes)) << reference;
  Picture picture, expected;
  ASSERT_EQ(decode(bytes, picture), DecodeError::kNone) << path;
  ASSERT_EQ(DecodePng(reference_bytes, expected), DecodeError::kNone) << reference;
  ASSERT_EQ(picture.width, expected.width) << path;
  ASSERT_EQ(picture.height, expected.height) << path;
  // Alpha is compared only in kCompare mode and only when both pictures carry it. Otherwise colour
  // alone is checked.
  const bool alpha = reference_alpha == ReferenceAlpha::kCompare && picture.has_alpha &&
                     expected.has_alpha;
  // In kTransparentIsUndefined mode, reference pixels of alpha 0 are skipped entirely, colour
  // included.
  const bool skip_transparent =
      reference_alpha == ReferenceAlpha::kTransparentIsUndefined && expected.has_alpha;
  int mismatches = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Pixel a = picture.pixels[i], b = expected.pixels[i];
    if (skip_transparent && AlphaOf(b) == 0) continue;
    auto off = [&](std::uint32_t x, std::uint32_t y) {
      // A tolerance of 1 accepts 0x84 against 0x85 but not 0x83 against 0x85.
      return std::abs(int(x) - int(y)) > tolerance;
    };
    if (off(RedOf(a), RedOf(b)) || off(GreenOf(a), GreenOf(b)) || off(BlueOf(a), BlueOf(b)) ||
        (alpha && off(AlphaOf(a), AlphaOf(b)))) {
      // Only the first mismatch is reported in detail, so a wholly wrong picture produces one
      // failure line. The total is checked afterwards.
      if (mismatches++ == 0) {
        ADD_FAILURE() << path << ": pixel " << i << " is " << std::hex << a << ", reference " << b;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << path;
}

}  // namespace kit::image::testing
