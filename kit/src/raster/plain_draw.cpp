/*
 * Draws a picture unscaled: it clips both axes to the surface and lists one consecutive picture
 * row per visible row. The column table is left null and first_column is set, so the kernel reads
 * picture columns in order.
 */
#include <cstddef>
#include <cstdint>

#include "raster/axis_span.h"
#include "raster/draw.h"
#include "raster/draw_plan.h"

namespace kit {

void DrawPicture(Surface& target, const Picture& picture, std::int32_t x, std::int32_t y,
                 bool transparent) {
  if (picture.width <= 0 || picture.height <= 0) return;
  // 64-bit far edges: x + width can pass INT32_MAX.
  const AxisSpan columns = VisibleSpan(x, std::int64_t{x} + picture.width, target.width);
  const AxisSpan rows = VisibleSpan(y, std::int64_t{y} + picture.height, target.height);
  if (columns.count == 0 || rows.count == 0) return;

  std::uint32_t* const row_table = IndexTable(std::size_t(rows.count));
  // The picture row shown by the first visible row. For y = -3, rows.first is 0, so picture row 3
  // comes first.
  const std::int64_t first_row = std::int64_t{rows.first} - y;
  for (std::int32_t i = 0; i < rows.count; ++i) {
    row_table[i] = static_cast<std::uint32_t>(first_row + i);
  }

  DrawPlan plan = PlanVisible(target, picture, columns, rows, row_table);
  // The same offset for columns. For x = -5, columns.first is 0, so the kernel starts at picture
  // column 5.
  plan.first_column = static_cast<std::size_t>(std::int64_t{columns.first} - x);
  CarryOut(plan, ModeFor(picture, transparent));
}

}  // namespace kit
