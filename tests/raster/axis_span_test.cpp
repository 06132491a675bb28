#include "raster/axis_span.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "reference_draw.h"

namespace kit {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(VisibleSpan, ClipsEitherOrderToTheAxis) {
  struct Case {
    std::int64_t a, b;
    std::int32_t limit;
    std::int32_t first, count;
  } cases[] = {
      {15, 655, 670, 15, 640},
      {655, 15, 670, 15, 640},       // reversed edges cover the same columns
      {-81, 751, 670, 0, 670},
      {398, 271, 670, 271, 127},
      {334, 335, 670, 334, 1},
      {335, 334, 670, 334, 1},
      {670, 700, 670, 0, 0},         // starts at the exclusive end
      {-30, 0, 670, 0, 0},           // ends where the axis starts
      {-1, 0, 670, 0, 0},
      {0, -1, 670, 0, 0},            // mirrored, covers only -1
      {kMin, kMax, 670, 0, 670},
      {kMax, kMin, 670, 0, 670},
      {kMax, kMax + 640, 670, 0, 0},  // a plain draw's far edge past INT32_MAX
      {kMin, kMin + 640, 670, 0, 0},
      {5, 6, 0, 0, 0},               // an empty axis
  };
  for (const Case& c : cases) {
    const AxisSpan span = VisibleSpan(c.a, c.b, c.limit);
    EXPECT_EQ(span.count, c.count) << c.a << ".." << c.b;
    if (c.count > 0) {
      EXPECT_EQ(span.first, c.first) << c.a << ".." << c.b;
    }
  }
}

std::vector<std::uint32_t> Indices(std::int64_t a, std::int64_t b, std::int32_t size,
                                   std::int32_t limit) {
  const AxisSpan span = VisibleSpan(a, b, limit);
  std::vector<std::uint32_t> index(std::size_t(span.count));
  if (span.count > 0) FillPictureIndices(a, b, size, span, index.data());
  return index;
}

TEST(FillPictureIndices, SmallMappings) {
  using V = std::vector<std::uint32_t>;
  EXPECT_EQ(Indices(0, 4, 3, 10), (V{0, 1, 1, 2}));
  EXPECT_EQ(Indices(4, 0, 3, 10), (V{2, 1, 1, 0}));
  EXPECT_EQ(Indices(0, 3, 3, 10), (V{0, 1, 2}));
  EXPECT_EQ(Indices(3, 0, 3, 10), (V{2, 1, 0}));
  // An even width into an odd count: the middle centre lies on a border
  // (fx * W = 2 exactly) and takes the later pixel.
  EXPECT_EQ(Indices(0, 3, 4, 10), (V{0, 2, 3}));
  EXPECT_EQ(Indices(3, 0, 4, 10), (V{3, 2, 0}));
  EXPECT_EQ(Indices(2, 3, 51, 10), (V{25}));
  EXPECT_EQ(Indices(3, 2, 51, 10), (V{25}));
}

// The table is filled by carrying a remainder from one exact division; the
// reference divides afresh for every position. Edges and sizes at the ends
// of the 32-bit range make the first product need more than 64 bits.
TEST(FillPictureIndices, MatchesExactDivisionAcrossTheWholeRange) {
  std::mt19937 random(20240611);
  const std::int64_t edges[] = {kMin, kMin + 1, -1, 0, 1, 669, 670, kMax - 1, kMax};
  const std::int32_t sizes[] = {1, 2, 3, 640, 1 << 20, std::numeric_limits<std::int32_t>::max()};
  auto check = [](std::int64_t a, std::int64_t b, std::int32_t size) {
    const std::vector<std::uint32_t> index = Indices(a, b, size, 670);
    const AxisSpan span = VisibleSpan(a, b, 670);
    for (std::int32_t i = 0; i < span.count; ++i) {
      ASSERT_EQ(index[std::size_t(i)], testing::ReferenceIndex(a, b, size, span.first + i))
          << "edges " << a << ", " << b << " size " << size << " position " << span.first + i;
    }
  };
  for (std::int64_t a : edges) {
    for (std::int64_t b : edges) {
      if (a == b) continue;
      for (std::int32_t size : sizes) check(a, b, size);
    }
  }
  std::uniform_int_distribution<std::int64_t> edge(kMin, kMax);
  std::uniform_int_distribution<std::int64_t> near(-2000, 2000);
  std::uniform_int_distribution<std::int32_t> size(1, std::numeric_limits<std::int32_t>::max());
  for (int i = 0; i < 300; ++i) {
    const std::int64_t a = i % 2 ? edge(random) : near(random);
    const std::int64_t b = i % 3 ? edge(random) : near(random);
    if (a != b) check(a, b, i % 4 ? size(random) : 1 + size(random) % 1000);
  }
}

}  // namespace
}  // namespace kit
