// A draw reduced to its visible pixels: where they go, and which picture
// pixel each one shows. Built by the draws before any pixel is read, then
// carried out by one row kernel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture.h"
#include "raster/axis_span.h"
#include "raster/surface.h"

namespace kit {

struct DrawPlan {
  Pixel* target = nullptr;        // first visible pixel of the first visible row
  std::size_t target_stride = 0;  // pixels from one target row to the next
  std::size_t width = 0;          // visible columns, > 0
  std::size_t height = 0;         // visible rows, > 0

  const Pixel* picture = nullptr;  // the picture's first row
  std::size_t picture_stride = 0;  // pixels from one picture row to the next
  std::size_t picture_width = 0;   // pixels in a picture row
  const std::uint32_t* rows = nullptr;  // per visible row: the picture row shown
  // Per visible column: the picture column shown. Null when the visible
  // columns show consecutive picture columns from first_column on, which
  // lets the kernels read the picture row without a table.
  const std::uint32_t* columns = nullptr;
  std::size_t first_column = 0;
  // Neighbouring visible columns show the same or neighbouring picture
  // columns (the rectangle is at least as wide as the picture), which lets
  // the kernels read a few picture pixels at once and pick from them.
  bool dense_columns = false;
};

// How a plan's pixels are written over the target.
enum class WriteMode {
  kOpaque,    // the picture's colour, alpha byte forced to 0xFF
  kColourKey, // pure black (RGB 0, 0, 0) skipped, everything else written
  kBlend,     // source-over by the picture's alpha, rounded to nearest
};

// The mode of a draw: transparency off copies; on, a picture with alpha
// blends and one without uses the colour key.
constexpr WriteMode ModeFor(const Picture& picture, bool transparent) {
  if (!transparent) return WriteMode::kOpaque;
  return picture.has_alpha ? WriteMode::kBlend : WriteMode::kColourKey;
}

// A plan for the visible `columns` x `rows` of `target`, showing `picture`
// with `row_table` giving the picture row of each visible row; the caller
// sets the columns.
DrawPlan PlanVisible(Surface& target, const Picture& picture, const AxisSpan& columns,
                     const AxisSpan& rows, const std::uint32_t* row_table);

// Room for `count` picture indices, reused from draw to draw on this thread
// so that a frame's draws allocate nothing once the first has run. Valid
// until the next call on the same thread.
std::uint32_t* IndexTable(std::size_t count);

// Writes the plan's pixels with the fastest kernels this processor runs.
void CarryOut(const DrawPlan& plan, WriteMode mode);

}  // namespace kit
