// Slow, obviously exact versions of the draws for the tests to check the
// fast ones against: every surface pixel decides on its own, in 128-bit
// integers, whether it is covered and which picture pixel it shows.
#pragma once

#include <cstdint>
#include <functional>

#include "picture.h"
#include "raster/surface.h"

namespace kit::testing {

// floor(numerator / denominator) for any signs (denominator != 0).
std::int64_t FloorDivide(__int128 numerator, __int128 denominator);

// The picture index under the centre of screen position p for edges a, b.
std::int64_t ReferenceIndex(std::int64_t a, std::int64_t b, std::int64_t size, std::int64_t p);

// One pixel written by the draws' rules, with the blend's division done
// literally: (S * A + D * (255 - A) + 127) / 255.
Pixel ReferenceWrite(const Picture& picture, bool transparent, Pixel source, Pixel target);

std::int32_t ReferenceDrawStretched(Surface& target, const Picture& picture, std::int32_t left,
                                    std::int32_t top, std::int32_t right, std::int32_t bottom,
                                    bool transparent);
void ReferenceDrawPicture(Surface& target, const Picture& picture, std::int32_t x,
                          std::int32_t y, bool transparent);

Picture MakePicture(std::int32_t width, std::int32_t height, bool has_alpha,
                    const std::function<Pixel(std::int32_t, std::int32_t)>& pixel);

// A picture whose every pixel names its own column and row (never black),
// to read back which picture pixel a screen pixel shows.
Picture CoordinatePicture(std::int32_t width, std::int32_t height);
constexpr std::int32_t CoordinateColumn(Pixel p) { return std::int32_t((p >> 10) & 0x3FF); }
constexpr std::int32_t CoordinateRow(Pixel p) { return std::int32_t(p & 0x3FF); }

// A surface filled with colours that differ from pixel to pixel, so that a
// pixel written by mistake shows.
Surface PatternSurface(std::int32_t width, std::int32_t height, std::int32_t x_offset = 0,
                       std::int32_t y_offset = 0);

}  // namespace kit::testing
