#include "raster/draw_plan.h"

#include <vector>

namespace kit {

DrawPlan PlanVisible(Surface& target, const Picture& picture, const AxisSpan& columns,
                     const AxisSpan& rows, const std::uint32_t* row_table) {
  DrawPlan plan;
  plan.target = target.Row(rows.first) + columns.first;
  plan.target_stride = static_cast<std::size_t>(target.width);
  plan.width = static_cast<std::size_t>(columns.count);
  plan.height = static_cast<std::size_t>(rows.count);
  plan.picture = picture.pixels.data();
  plan.picture_stride = static_cast<std::size_t>(picture.width);
  plan.picture_width = static_cast<std::size_t>(picture.width);
  plan.rows = row_table;
  return plan;
}

std::uint32_t* IndexTable(std::size_t count) {
  // Visible spans are bounded by the surface, so this grows to a few
  // kilobytes once and stays.
  thread_local std::vector<std::uint32_t> table;
  if (table.size() < count) table.resize(count);
  return table.data();
}

}  // namespace kit
