#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "raster/axis_span.h"
#include "raster/draw.h"
#include "raster/draw_plan.h"

namespace kit {

std::int32_t DrawPictureStretched(Surface& target, const Picture& picture, std::int32_t left,
                                  std::int32_t top, std::int32_t right, std::int32_t bottom,
                                  bool transparent) {
  if (left == right || top == bottom) return -1;
  if (picture.width <= 0 || picture.height <= 0) return -1;
  const AxisSpan columns = VisibleSpan(left, right, target.width);
  const AxisSpan rows = VisibleSpan(top, bottom, target.height);
  // Wholly outside the surface: nothing to draw, which is not a failure.
  if (columns.count == 0 || rows.count == 0) return 0;

  // The tables cover only the visible span, so a rectangle far larger than
  // the surface costs what the surface does.
  std::uint32_t* const row_table = IndexTable(std::size_t(columns.count) + rows.count);
  std::uint32_t* const column_table = row_table + rows.count;
  FillPictureIndices(top, bottom, picture.height, rows, row_table);

  DrawPlan plan = PlanVisible(target, picture, columns, rows, row_table);
  // Upright and exactly as wide as the picture: column t shows picture
  // column t, so the rows are read straight, without the table.
  if (left < right && std::int64_t{right} - left == picture.width) {
    plan.first_column = static_cast<std::size_t>(std::int64_t{columns.first} - left);
  } else {
    FillPictureIndices(left, right, picture.width, columns, column_table);
    plan.columns = column_table;
    plan.dense_columns = std::abs(std::int64_t{right} - left) >= picture.width;
  }
  CarryOut(plan, ModeFor(picture, transparent));
  return 0;
}

}  // namespace kit
