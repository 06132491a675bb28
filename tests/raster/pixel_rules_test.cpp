// The colour key, the blend and the opaque copy, through both draws.
#include <gtest/gtest.h>

#include <cstdint>

#include "raster/draw.h"
#include "reference_draw.h"

namespace kit {
namespace {

// One row of the rule table: the picture is filled with source and the surface with target, and
// every covered surface pixel must come out as expected. With transparent false the opaque copy
// applies whatever has_alpha says; with transparent true, has_alpha picks the blend and its
// absence picks the colour key.
struct RuleCase {
  const char* name;
  bool has_alpha;
  bool transparent;
  Pixel source, target, expected;
};

// The blend rows are worked with (S * A + D * (255 - A) + 127) / 255. Half red over blue: red (255
// * 128 + 127) / 255 = 128, blue (255 * 127 + 127) / 255 = 127. Black at alpha 51 over (100, 200,
// 250) uses weight 204 for the target: (100 * 204 + 127) / 255 = 80, then 160 and 200.
const RuleCase kRules[] = {
    {"pure black is the colour key", false, true, MakePixel(0, 0, 0), MakePixel(10, 20, 30),
     MakePixel(10, 20, 30)},
    {"near black red is drawn", false, true, MakePixel(1, 0, 0), MakePixel(10, 20, 30),
     MakePixel(1, 0, 0)},
    {"near black green is drawn", false, true, MakePixel(0, 1, 0), MakePixel(10, 20, 30),
     MakePixel(0, 1, 0)},
    {"near black blue is drawn", false, true, MakePixel(0, 0, 1), MakePixel(10, 20, 30),
     MakePixel(0, 0, 1)},
    {"other colours replace the target", false, true, MakePixel(200, 100, 50),
     MakePixel(10, 20, 30), MakePixel(200, 100, 50)},
    {"opaque copy draws black", false, false, MakePixel(0, 0, 0), MakePixel(10, 20, 30),
     MakePixel(0, 0, 0)},
    {"half red over blue rounds to nearest", true, true, MakePixel(255, 0, 0, 128),
     MakePixel(0, 0, 255), MakePixel(128, 0, 127)},
    {"alpha 0 leaves the target", true, true, MakePixel(255, 255, 255, 0),
     MakePixel(10, 20, 30), MakePixel(10, 20, 30)},
    {"alpha 255 writes the source", true, true, MakePixel(1, 2, 3, 255), MakePixel(10, 20, 30),
     MakePixel(1, 2, 3)},
    {"opaque black with alpha is drawn black", true, true, MakePixel(0, 0, 0, 255),
     MakePixel(10, 20, 30), MakePixel(0, 0, 0)},
    {"transparent black with alpha is not a key", true, true, MakePixel(0, 0, 0, 51),
     MakePixel(100, 200, 250), MakePixel(80, 160, 200)},
    {"opaque copy ignores alpha", true, false, MakePixel(255, 0, 0, 0), MakePixel(0, 0, 255),
     MakePixel(255, 0, 0)},
};

Picture Filled(std::int32_t width, std::int32_t height, bool has_alpha, Pixel p) {
  return testing::MakePicture(width, height, has_alpha, [p](std::int32_t, std::int32_t) { return p; });
}

// Both draws, unscaled and enlarged, over a surface wider than the vector
// width so that whole vectors and the leftover pixels both apply the rule.
TEST(PixelRules, KeyBlendAndCopyThroughBothDraws) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    // A width of 13 gives the 29-wide stretch a non-whole ratio, so neighbouring screen columns
    // repeat picture columns unevenly.
    const Picture picture = Filled(13, 3, c.has_alpha, c.source);
    Surface plain(13, 3), stretched(29, 7), mirrored(29, 7);
    for (Surface* s : {&plain, &stretched, &mirrored}) {
      std::fill(s->pixels.begin(), s->pixels.end(), c.target);
    }
    DrawPicture(plain, picture, 0, 0, c.transparent);
    // Both rectangles cover the whole 29 x 7 surface, so every pixel is drawn and must match. The
    // second one swaps the edges to take the mirrored path, and 0 is the draw's success result.
    ASSERT_EQ(DrawPictureStretched(stretched, picture, 0, 0, 29, 7, c.transparent), 0);
    ASSERT_EQ(DrawPictureStretched(mirrored, picture, 29, 7, 0, 0, c.transparent), 0);
    // The picture is one colour, so every pixel of all three surfaces is checked against the same
    // expected value.
    for (const Surface* s : {&plain, &stretched, &mirrored}) {
      for (Pixel p : s->pixels) ASSERT_EQ(p, c.expected) << std::hex << p;
    }
  }
}

}  // namespace
}  // namespace kit
