/*
 * Builds the row kernel sets by including one body twice under different macros: a portable set
 * with 4 lanes, and on x86-64 a second set compiled for AVX2 with 8 lanes. Detect keeps only the
 * sets this processor runs, listed slowest first. Both lookups cache their answer on first call,
 * so CarryOut always dispatches through the same fastest set.
 */
#include "raster/row_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kit {
namespace {

#define KIT_KERNEL_NAMESPACE portable
#define KIT_KERNEL_TARGET
#define KIT_KERNEL_LANES 4
#include "raster/row_kernels_body.inc"
#undef KIT_KERNEL_NAMESPACE
#undef KIT_KERNEL_TARGET
#undef KIT_KERNEL_LANES

#if defined(__x86_64__)
#define KIT_KERNEL_NAMESPACE avx2
#define KIT_KERNEL_TARGET __attribute__((target("avx2")))
#define KIT_KERNEL_LANES 8
#define KIT_KERNEL_AVX2
#include "raster/row_kernels_body.inc"
#undef KIT_KERNEL_NAMESPACE
#undef KIT_KERNEL_TARGET
#undef KIT_KERNEL_LANES
#undef KIT_KERNEL_AVX2
#endif

constexpr RowKernels kPortable{"portable", portable::Opaque, portable::ColourKey,
                               portable::Blend, portable::Fill};
#if defined(__x86_64__)
constexpr RowKernels kAvx2{"avx2", avx2::Opaque, avx2::ColourKey, avx2::Blend, avx2::Fill};
constexpr RowKernels kAll[] = {kPortable, kAvx2};
#else
constexpr RowKernels kAll[] = {kPortable};
#endif

std::span<const RowKernels> Detect() {
#if defined(__x86_64__)
  // Without AVX2 the span ends after kPortable, so no avx2 kernel is ever reached.
  if (!__builtin_cpu_supports("avx2")) return std::span(kAll, 1);
#endif
  return std::span(kAll);
}

}  // namespace

std::span<const RowKernels> SupportedRowKernels() {
  static const std::span<const RowKernels> supported = Detect();
  return supported;
}

const RowKernels& FastestRowKernels() {
  // back() is the last supported set, and kAll is ordered so that this is the fastest one.
  static const RowKernels& fastest = SupportedRowKernels().back();
  return fastest;
}

void CarryOut(const DrawPlan& plan, WriteMode mode) {
  const RowKernels& kernels = FastestRowKernels();
  // One switch per draw picks the kernel, which then writes every row of the plan.
  switch (mode) {
    case WriteMode::kOpaque:
      kernels.opaque(plan);
      break;
    case WriteMode::kColourKey:
      kernels.colour_key(plan);
      break;
    case WriteMode::kBlend:
      kernels.blend(plan);
      break;
  }
}

}  // namespace kit
