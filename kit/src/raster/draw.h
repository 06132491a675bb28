// Drawing into a Surface with the kit's exact pixel rules. Everything is
// clipped to the surface; nothing here waits, locks or checks handles.
#pragma once

#include <cstdint>

#include "picture.h"
#include "raster/surface.h"

namespace kit {

// Fills the whole surface with opaque black. Every draw keeps the alpha byte
// of the surface at 0xFF.
void ClearSurface(Surface& target);

// Draws `picture` unscaled with its top-left corner at (x, y).
// transparent false: every pixel copied as it is (no colour key, alpha ignored).
// transparent true: pure black skipped for pictures without alpha; pictures
// with alpha blended source-over.
void DrawPicture(Surface& target, const Picture& picture, std::int32_t x,
                 std::int32_t y, bool transparent);

// Draws `picture` stretched into columns between left and right and rows
// between top and bottom (right and bottom exclusive; reversed edges mirror).
// Each screen pixel shows the picture pixel under its centre, mapped by the
// whole rectangle, so clipping removes pixels and moves none.
// Returns -1 without drawing when right == left or bottom == top (or the
// picture is empty), else 0, also when the rectangle lies wholly outside the
// surface and nothing is drawn.
std::int32_t DrawPictureStretched(Surface& target, const Picture& picture,
                                  std::int32_t left, std::int32_t top,
                                  std::int32_t right, std::int32_t bottom,
                                  bool transparent);

}  // namespace kit
