// The inner loops of every draw, compiled once per instruction set. The
// processor is asked once which set it runs; tests reach every set this
// machine supports so that none goes unexercised.
#pragma once

#include <cstddef>
#include <span>

#include "raster/draw_plan.h"

namespace kit {

struct RowKernels {
  const char* name;
  void (*opaque)(const DrawPlan& plan);
  void (*colour_key)(const DrawPlan& plan);
  void (*blend)(const DrawPlan& plan);
  void (*fill)(Pixel* target, std::size_t count, Pixel value);
};

// Every kernel set this processor can run, the portable one first.
std::span<const RowKernels> SupportedRowKernels();

// The kernel set the draws use: the last of SupportedRowKernels().
const RowKernels& FastestRowKernels();

}  // namespace kit
