// One whole frame of the viewer's drawing beside its floor, memset plus
// memcpy of the 670 x 660 back buffer. A frame is: clear, the background
// drawn opaque at (0, 0), the shown picture stretched with transparency on.
// Presenting adds no conversion: the back buffer already has the window
// texture's layout (ARGB8888), so the platform uploads it as it is.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "picture.h"
#include "raster/draw.h"
#include "raster/surface.h"

namespace {

constexpr std::int32_t kScreenWidth = 670, kScreenHeight = 660;

kit::Picture RandomPicture(std::int32_t width, std::int32_t height, bool has_alpha,
                           std::uint32_t seed) {
  kit::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.has_alpha = has_alpha;
  picture.pixels.resize(std::size_t(width) * std::size_t(height));
  std::mt19937 random(seed);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      kit::Pixel p = random();
      // A colour-keyed picture: a quarter black in large blocks.
      if (!has_alpha) p = ((x / 64 + y / 48) % 4 == 0) ? kit::MakePixel(0, 0, 0) : p | 0xFF010000u;
      picture.Row(y)[x] = p;
    }
  }
  return picture;
}

const kit::Picture& BackgroundPicture() {
  static const kit::Picture picture = RandomPicture(kScreenWidth, kScreenHeight, false, 1);
  return picture;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 4);
}

void MemsetMemcpy(benchmark::State& state) {
  kit::Surface back(kScreenWidth, kScreenHeight);
  const kit::Picture& background = BackgroundPicture();
  const std::size_t bytes = back.pixels.size() * sizeof(kit::Pixel);
  for (auto _ : state) {
    std::memset(back.pixels.data(), 0, bytes);
    benchmark::ClobberMemory();
    std::memcpy(back.pixels.data(), background.pixels.data(), bytes);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(MemsetMemcpy)->Name("frame/floor_memset_memcpy")->Unit(benchmark::kMicrosecond);

void Frame(benchmark::State& state, bool has_alpha, std::int32_t left, std::int32_t top,
           std::int32_t right, std::int32_t bottom) {
  kit::Surface back(kScreenWidth, kScreenHeight);
  const kit::Picture& background = BackgroundPicture();
  const kit::Picture shown = RandomPicture(640, 480, has_alpha, 2);
  for (auto _ : state) {
    kit::ClearSurface(back);
    kit::DrawPicture(back, background, 0, 0, false);
    kit::DrawPictureStretched(back, shown, left, top, right, bottom, true);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
  state.SetLabel("upload needs no conversion");
}

// The first frame: a 640 x 480 colour-keyed picture, unscaled.
BENCHMARK_CAPTURE(Frame, start, false, 15, 90, 655, 570)
    ->Name("frame/start_keyed_unscaled")
    ->Unit(benchmark::kMicrosecond);
// The costliest frame: an alpha picture blended over the whole screen,
// enlarged and turned half a turn.
BENCHMARK_CAPTURE(Frame, worst_alpha, true, 975, 810, -306, -151)
    ->Name("frame/worst_alpha_whole_screen")
    ->Unit(benchmark::kMicrosecond);

// The frame's steps one by one, to see where its time goes.
void Clear(benchmark::State& state) {
  kit::Surface back(kScreenWidth, kScreenHeight);
  for (auto _ : state) {
    kit::ClearSurface(back);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(Clear)->Name("step/clear")->Unit(benchmark::kMicrosecond);

void Background(benchmark::State& state) {
  kit::Surface back(kScreenWidth, kScreenHeight);
  for (auto _ : state) {
    kit::DrawPicture(back, BackgroundPicture(), 0, 0, false);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK(Background)->Name("step/background_opaque")->Unit(benchmark::kMicrosecond);

void Shown(benchmark::State& state, bool has_alpha, std::int32_t left, std::int32_t top,
           std::int32_t right, std::int32_t bottom) {
  kit::Surface back(kScreenWidth, kScreenHeight);
  kit::DrawPicture(back, BackgroundPicture(), 0, 0, false);
  const kit::Picture shown = RandomPicture(640, 480, has_alpha, 2);
  for (auto _ : state) {
    kit::DrawPictureStretched(back, shown, left, top, right, bottom, true);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK_CAPTURE(Shown, start, false, 15, 90, 655, 570)
    ->Name("step/keyed_unscaled")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Shown, worst_alpha, true, 975, 810, -306, -151)
    ->Name("step/alpha_whole_screen")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
