// Every kernel set this processor runs, not only the one the draws pick,
// against the one-pixel rules.
#include "raster/row_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "raster/axis_span.h"
#include "reference_draw.h"

namespace kit {
namespace {

// Sends the plan to whichever of the kernel set's three writers matches the mode.
void RunKernel(const RowKernels& kernels, WriteMode mode, const DrawPlan& plan) {
  switch (mode) {
    case WriteMode::kOpaque: return kernels.opaque(plan);
    case WriteMode::kColourKey: return kernels.colour_key(plan);
    case WriteMode::kBlend: return kernels.blend(plan);
  }
}

// Plans of every width from 1 to 40, through a column table or straight,
// so that full vectors and every length of leftover are covered.
TEST(RowKernels, MatchTheReferenceForEveryModeAndWidth) {
  std::mt19937 random(5);
  // The four kinds give black under a bare alpha byte, opaque colours, colours at alpha 0 and
  // arbitrary pixels. This covers the key and both alpha extremes in each mode.
  const Picture picture = testing::MakePicture(64, 8, true, [&](auto, auto) {
    switch (random() % 4) {
      case 0: return Pixel(random() & 0xFF000000u);
      case 1: return Pixel(random() | 0xFF000000u);
      case 2: return Pixel(random() & 0x00FFFFFFu);
      default: return Pixel(random());
    }
  });
  // Each mode is paired with the has_alpha and transparent flags that make ReferenceWrite choose
  // the same rule: the opaque copy is not transparent, the colour key has no alpha, and the blend
  // has both.
  const struct {
    WriteMode mode;
    bool has_alpha, transparent;
  } modes[] = {{WriteMode::kOpaque, true, false},
               {WriteMode::kColourKey, false, true},
               {WriteMode::kBlend, true, true}};
  // The test runs over every kernel set the processor supports, and the trace names the set that
  // fails.
  for (const RowKernels& kernels : SupportedRowKernels()) {
    SCOPED_TRACE(kernels.name);
    for (const auto& m : modes) {
      Picture rules;  // only has_alpha matters to ReferenceWrite
      rules.has_alpha = m.has_alpha;
      for (std::size_t width = 1; width <= 40; ++width) {
        for (bool gathered : {false, true}) {
          // The rows are out of order and include row 0, so a kernel must follow the row table
          // rather than step through the picture.
          std::vector<std::uint32_t> rows = {3, 0, 7}, columns(width);
          for (auto& c : columns) c = random() % 64;
          Surface surface = testing::PatternSurface(45, 4);
          Surface expected = surface;
          DrawPlan plan;
          // The plan writes rows 1 to 3 from column 2 of a 45 x 4 surface. With widths up to 40
          // there are untouched pixels on every side, and the whole-surface comparison catches any
          // write outside the plan.
          plan.target = surface.Row(1) + 2;
          plan.target_stride = 45;
          plan.width = width;
          plan.height = rows.size();
          plan.picture = picture.pixels.data();
          plan.picture_stride = 64;
          plan.rows = rows.data();
          // With no column table the kernel reads straight from first_column. Setting it to 64 -
          // width makes each run end on the picture's last column: width 40 reads columns 24 to
          // 63.
          plan.columns = gathered ? columns.data() : nullptr;
          plan.first_column = 64 - width;
          RunKernel(kernels, m.mode, plan);
          for (std::size_t y = 0; y < rows.size(); ++y) {
            for (std::size_t x = 0; x < width; ++x) {
              // The expected source uses the same column choice as the kernel: the random table
              // when gathered, consecutive columns otherwise.
              const Pixel source = picture.Row(std::int32_t(rows[y]))[gathered ? columns[x] : plan.first_column + x];
              Pixel& out = expected.Row(std::int32_t(y) + 1)[x + 2];
              out = testing::ReferenceWrite(rules, m.transparent, source, out);
            }
          }
          ASSERT_TRUE(surface.pixels == expected.pixels)
              << "mode " << int(m.mode) << " width " << width << " gathered " << gathered;
        }
      }
    }
  }
}

// Enlargements and unscaled mirrors in both orientations, with the last
// picture columns and the last picture row in view: the kernels that read
// several neighbouring picture pixels at once must stay inside the row
// (and, on the last row, inside the picture).
TEST(RowKernels, DenseColumnsMatchTheReference) {
  std::mt19937 random(11);
  for (const RowKernels& kernels : SupportedRowKernels()) {
    SCOPED_TRACE(kernels.name);
    for (std::int32_t picture_width = 1; picture_width <= 20; ++picture_width) {
      const Picture picture = testing::MakePicture(picture_width, 3, true, [&](auto, auto) {
        return Pixel(random());
      });
      // Extents run from the picture's own width, which is unscaled, up to more than three times
      // it. This gives every repeat pattern of enlarged columns.
      for (std::int32_t extent = picture_width; extent <= 3 * picture_width + 9; ++extent) {
        for (bool mirrored : {false, true}) {
          // The mirrored case swaps the edges, so the column table runs from the last picture
          // column down to the first.
          const std::int64_t a = mirrored ? extent : 0, b = mirrored ? 0 : extent;
          // The rectangle spans the whole surface, which is extent wide, so the table
          // FillPictureIndices builds is read for every x from 0 to extent - 1.
          const AxisSpan span = VisibleSpan(a, b, extent);
          std::vector<std::uint32_t> columns(std::size_t(span.count));
          FillPictureIndices(a, b, picture_width, span, columns.data());
          // Row 2 is the picture's last row, so the reads that run furthest reach the end of the
          // picture's buffer.
          std::vector<std::uint32_t> rows = {2, 0, 2};
          for (WriteMode mode : {WriteMode::kOpaque, WriteMode::kColourKey, WriteMode::kBlend}) {
            Picture rules;
            // Only the blend gets has_alpha; with transparent set and no alpha, ReferenceWrite
            // applies the colour key.
            rules.has_alpha = mode == WriteMode::kBlend;
            Surface surface = testing::PatternSurface(extent, 3);
            Surface expected = surface;
            DrawPlan plan;
            plan.target = surface.pixels.data();
            plan.target_stride = std::size_t(extent);
            plan.width = std::size_t(extent);
            plan.height = rows.size();
            plan.picture = picture.pixels.data();
            plan.picture_stride = std::size_t(picture_width);
            plan.picture_width = std::size_t(picture_width);
            plan.rows = rows.data();
            plan.columns = columns.data();
            plan.dense_columns = true;
            RunKernel(kernels, mode, plan);
            for (std::size_t y = 0; y < rows.size(); ++y) {
              for (std::int32_t x = 0; x < extent; ++x) {
                Pixel& out = expected.Row(std::int32_t(y))[x];
                out = testing::ReferenceWrite(rules, mode != WriteMode::kOpaque,
                                              picture.Row(std::int32_t(rows[y]))[columns[std::size_t(x)]], out);
              }
            }
            ASSERT_TRUE(surface.pixels == expected.pixels)
                << "picture width " << picture_width << " extent " << extent
                << (mirrored ? " mirrored" : "") << " mode " << int(mode);
          }
        }
      }
    }
  }
}

TEST(RowKernels, FillCoversEveryLength) {
  for (const RowKernels& kernels : SupportedRowKernels()) {
    for (std::size_t count = 0; count <= 40; ++count) {
      // One guard pixel on each side catches a write before or after the run. Count 0 checks that
      // an empty fill writes nothing.
      std::vector<Pixel> pixels(count + 2, 0x12345678u);
      kernels.fill(pixels.data() + 1, count, 0xFF000000u);
      EXPECT_EQ(pixels.front(), 0x12345678u);
      EXPECT_EQ(pixels.back(), 0x12345678u);
      for (std::size_t i = 1; i <= count; ++i) ASSERT_EQ(pixels[i], 0xFF000000u) << kernels.name;
    }
  }
}

// Every source channel, target channel and alpha: the blend's rounding
// trick against the literal division.
TEST(RowKernels, BlendIsExactForEveryChannelAndAlpha) {
  // Row a carries alpha a, and column s carries red s, so each row pairs every source red with one
  // alpha value.
  const Picture picture = testing::MakePicture(256, 256, true, [](std::int32_t s, std::int32_t a) {
    return MakePixel(std::uint32_t(s), 255 - std::uint32_t(s), std::uint32_t(s * 7) & 0xFF,
                     std::uint32_t(a));
  });
  std::vector<std::uint32_t> rows(256);
  for (std::uint32_t i = 0; i < 256; ++i) rows[i] = i;
  // The expected channel for each (s, d, a), computed once.
  std::vector<std::uint8_t> table(256 * 256 * 256);
  for (std::uint32_t a = 0; a < 256; ++a)
    for (std::uint32_t d = 0; d < 256; ++d)
      for (std::uint32_t s = 0; s < 256; ++s)
        table[(a << 16) | (d << 8) | s] = std::uint8_t((s * a + d * (255 - a) + 127) / 255);
  auto blend = [&](std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    return table[(a << 16) | (d << 8) | s];
  };
  for (const RowKernels& kernels : SupportedRowKernels()) {
    SCOPED_TRACE(kernels.name);
    Surface surface(256, 256);
    // The target's red is d. Over all d, rows and columns, the red channel meets every (s, d, a)
    // triple, with 256 blends of 65,536 pixels per kernel set.
    for (std::uint32_t d = 0; d < 256; ++d) {
      const Pixel target = MakePixel(d, (d * 3) & 0xFF, 255 - d);
      std::fill(surface.pixels.begin(), surface.pixels.end(), target);
      DrawPlan plan;
      plan.target = surface.pixels.data();
      plan.target_stride = 256;
      plan.width = 256;
      plan.height = 256;
      plan.picture = picture.pixels.data();
      plan.picture_stride = 256;
      plan.rows = rows.data();
      kernels.blend(plan);
      for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t s = 0; s < 256; ++s) {
          const Pixel source = picture.Row(std::int32_t(a))[s];
          const Pixel expected =
              MakePixel(blend(RedOf(source), RedOf(target), a),
                        blend(GreenOf(source), GreenOf(target), a),
                        blend(BlueOf(source), BlueOf(target), a));
          ASSERT_EQ(surface.Row(std::int32_t(a))[s], expected)
              << "s " << s << " a " << a << " d " << d;
        }
      }
    }
  }
}

TEST(RowKernels, TheFastestIsTheLastSupported) {
  ASSERT_FALSE(SupportedRowKernels().empty());
  // The addresses are compared, so FastestRowKernels must refer to the very last element of the
  // list, not an equal copy.
  EXPECT_EQ(&FastestRowKernels(), &SupportedRowKernels().back());
}

}  // namespace
}  // namespace kit
