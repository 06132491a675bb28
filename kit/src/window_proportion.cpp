#include "window_proportion.h"

#include <algorithm>
#include <limits>

namespace kit {

namespace {

// Products of a side and a screen length can pass 2^31, so every step is in
// 64 bits; the results are clamped back into int32 at the end.
std::int64_t Scaled(std::int64_t length, std::int64_t to, std::int64_t from) {
  return length * to / from;
}

}  // namespace

ClientSize FitClientToProportion(ClientSize screen, ClientSize current, ClientSize proposed) {
  const std::int64_t sw = std::max<std::int32_t>(screen.width, 1);
  const std::int64_t sh = std::max<std::int32_t>(screen.height, 1);
  const bool width_moved = proposed.width != current.width;
  const bool height_moved = proposed.height != current.height;

  bool width_leads = true;
  if (height_moved && !width_moved) {
    width_leads = false;
  } else if (width_moved && height_moved) {
    // proposed.width / sw against proposed.height / sh, without division.
    width_leads = std::int64_t{proposed.width} * sh > std::int64_t{proposed.height} * sw;
  }

  std::int64_t width = width_leads ? proposed.width : Scaled(proposed.height, sw, sh);
  width = std::clamp<std::int64_t>(width, 1, std::numeric_limits<std::int32_t>::max());
  // The scale is width / sw exactly, so the width stays as it is and the
  // height is sh times that scale, truncated.
  const std::int64_t height = std::clamp<std::int64_t>(Scaled(width, sh, sw), 1,
                                                       std::numeric_limits<std::int32_t>::max());
  return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

}  // namespace kit
