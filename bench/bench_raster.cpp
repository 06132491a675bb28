// The stretched draw beside its floor and its peers, on the same rectangles,
// pictures and 670 x 660 surface, in one run:
//   ours           kit::DrawPictureStretched (the kernels this processor runs best)
//   ours_portable  the same plan through the 16-byte kernels every x86-64 has
//   floor          a plain gather of the visible pixels, dst[x] = row[column[x]],
//                  with both tables built before timing starts
//   sdl            SDL_BlitScaled on software surfaces (colour key, blend or copy)
//   pixman_over / pixman_src   pixman's nearest-filter composite
// Every figure counts items = visible pixels, so items_per_second compares
// per visible pixel. For the peers, measured once with a picture whose
// pixels name their own coordinates: mapped_differently counts the surface
// pixels that show a picture pixel the exact centre rule does not allow (or
// are wrongly left unwritten or written), border_ties_other_side those whose
// centre lies exactly on a border between two picture pixels, where either
// is allowed, and the peer took the other one than ours. SDL cannot mirror: on reversed rectangles it
// draws the upright rectangle of the same extent (and is compared with ours
// on that one).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "picture.h"
#include "raster/axis_span.h"
#include "raster/draw.h"
#include "raster/draw_plan.h"
#include "raster/row_kernels.h"
#include "raster/surface.h"

namespace {

using kit::Pixel;

constexpr std::int32_t kScreenWidth = 670, kScreenHeight = 660;
constexpr std::int32_t kPictureWidth = 640, kPictureHeight = 480;

struct Rectangle {
  const char* name;
  std::int32_t left, top, right, bottom;
};

const Rectangle kRectangles[] = {
    {"unscaled", 15, 90, 655, 570},
    {"clipped_enlarged", -81, 18, 751, 642},
    {"reduced_half_turn", 398, 377, 271, 282},
    {"screen_half_turn", 975, 810, -306, -151},
    {"screen", 0, 0, 670, 660},
    {"wide_100000", -49665, 0, 50335, 660},
};

Rectangle Upright(const Rectangle& r) {
  return {r.name, std::min(r.left, r.right), std::min(r.top, r.bottom),
          std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

kit::Picture MakePicture(bool has_alpha, std::uint32_t seed,
                         Pixel (*shade)(std::mt19937&, std::int32_t, std::int32_t)) {
  kit::Picture picture;
  picture.width = kPictureWidth;
  picture.height = kPictureHeight;
  picture.has_alpha = has_alpha;
  picture.pixels.resize(std::size_t(kPictureWidth) * kPictureHeight);
  std::mt19937 random(seed);
  for (std::int32_t y = 0; y < kPictureHeight; ++y) {
    for (std::int32_t x = 0; x < kPictureWidth; ++x) picture.Row(y)[x] = shade(random, x, y);
  }
  return picture;
}

Pixel Opaque(std::mt19937& random) { return Pixel(random()) | 0xFF000000u; }
Pixel NeverBlack(std::mt19937& random) { return Opaque(random) | 0x010000u; }

struct Pictures {
  // A quarter black in large blocks, the way a keyed sprite's background is.
  kit::Picture keyed = MakePicture(false, 1, [](std::mt19937& r, std::int32_t x, std::int32_t y) {
    return ((x / 64 + y / 48) % 4 == 0) ? kit::MakePixel(0, 0, 0) : NeverBlack(r);
  });
  // Half black, scattered at random: a per-pixel branch mispredicts here.
  kit::Picture keyed_scattered =
      MakePicture(false, 2, [](std::mt19937& r, std::int32_t, std::int32_t) {
        return (r() & 1) ? kit::MakePixel(0, 0, 0) : NeverBlack(r);
      });
  kit::Picture keyed_no_black = MakePicture(
      false, 3, [](std::mt19937& r, std::int32_t, std::int32_t) { return NeverBlack(r); });
  kit::Picture alpha = MakePicture(
      true, 4, [](std::mt19937& r, std::int32_t, std::int32_t) { return Pixel(r()); });
  kit::Picture coordinates =
      MakePicture(false, 5, [](std::mt19937&, std::int32_t x, std::int32_t y) {
        return 0xFF800000u | (Pixel(x) << 10) | Pixel(y);
      });
};

const Pictures& TestPictures() {
  static const Pictures pictures;
  return pictures;
}

kit::Surface Background() {
  kit::Surface surface(kScreenWidth, kScreenHeight);
  std::mt19937 random(6);
  for (Pixel& p : surface.pixels) p = Opaque(random);
  return surface;
}

std::int64_t VisiblePixels(const Rectangle& r) {
  return std::int64_t{kit::VisibleSpan(r.left, r.right, kScreenWidth).count} *
         kit::VisibleSpan(r.top, r.bottom, kScreenHeight).count;
}

// How a peer's drawing of the coordinate picture differs from the exact
// centre rule: pixels that show a picture pixel the rule does not allow
// (or are left unwritten inside the rectangle, or written outside it), and
// pixels whose centre lies exactly on a border between two picture pixels,
// where either is allowed, and the peer took the other one than ours.
struct Mapping {
  std::int64_t different = 0;
  std::int64_t other_side_of_border = 0;
};

struct AxisSample {
  bool inside;
  std::int64_t index;
  bool on_border;
};

AxisSample Sample(std::int64_t a, std::int64_t b, std::int64_t size, std::int64_t p) {
  if (p < std::min(a, b) || p >= std::max(a, b)) return {false, 0, false};
  // Counted from a, (2t + 1) * size / (2n) with t >= 0: no signs to handle.
  const std::int64_t t = a < b ? p - a : a - 1 - p;
  const unsigned __int128 numerator = static_cast<unsigned __int128>(2 * t + 1) * size;
  const unsigned __int128 divisor = 2 * static_cast<unsigned __int128>(a < b ? b - a : a - b);
  return {true, std::int64_t(numerator / divisor), numerator % divisor == 0};
}

Mapping CompareMapping(const kit::Surface& peer, const Rectangle& r) {
  Mapping m;
  for (std::int32_t y = 0; y < peer.height; ++y) {
    const AxisSample row = Sample(r.top, r.bottom, kPictureHeight, y);
    for (std::int32_t x = 0; x < peer.width; ++x) {
      const AxisSample column = Sample(r.left, r.right, kPictureWidth, x);
      const Pixel shown = peer.Row(y)[x] | 0xFF000000u;
      if (!row.inside || !column.inside) {
        m.different += shown != 0xFF000000u;
        continue;
      }
      const std::int64_t c = (shown >> 10) & 0x3FF, k = shown & 0x3FF;
      const bool coordinate = (shown & 0x00800000u) != 0;
      if (coordinate && c == column.index && k == row.index) continue;
      const bool column_ok = c == column.index || (column.on_border && c == column.index - 1);
      const bool row_ok = k == row.index || (row.on_border && k == row.index - 1);
      if (coordinate && column_ok && row_ok) {
        ++m.other_side_of_border;
      } else {
        ++m.different;
      }
    }
  }
  return m;
}

void Report(benchmark::State& state, const Rectangle& r, const Mapping* mapping = nullptr) {
  state.SetItemsProcessed(state.iterations() * VisiblePixels(r));
  state.counters["visible_px"] = double(VisiblePixels(r));
  if (mapping != nullptr) {
    state.counters["mapped_differently"] = double(mapping->different);
    state.counters["border_ties_other_side"] = double(mapping->other_side_of_border);
  }
}

// ---- ours ---------------------------------------------------------------

void Ours(benchmark::State& state, const kit::Picture* picture, Rectangle r, bool transparent) {
  kit::Surface surface = Background();
  for (auto _ : state) {
    kit::DrawPictureStretched(surface, *picture, r.left, r.top, r.right, r.bottom, transparent);
    benchmark::DoNotOptimize(surface.pixels.data());
    benchmark::ClobberMemory();
  }
  Report(state, r);
}

// The draw's plan, built the way DrawPictureStretched builds it, for the
// floor and for running one chosen kernel set. The column table is filled
// even where the draw reads the rows straight, for the floor.
struct Plan {
  std::vector<std::uint32_t> rows, columns;
  kit::DrawPlan plan;
};

Plan MakePlan(kit::Surface& surface, const kit::Picture& picture, const Rectangle& r) {
  Plan p;
  const kit::AxisSpan x = kit::VisibleSpan(r.left, r.right, surface.width);
  const kit::AxisSpan y = kit::VisibleSpan(r.top, r.bottom, surface.height);
  p.rows.resize(std::size_t(y.count));
  p.columns.resize(std::size_t(x.count));
  kit::FillPictureIndices(r.top, r.bottom, picture.height, y, p.rows.data());
  kit::FillPictureIndices(r.left, r.right, picture.width, x, p.columns.data());
  p.plan.target = surface.Row(y.first) + x.first;
  p.plan.target_stride = std::size_t(surface.width);
  p.plan.width = std::size_t(x.count);
  p.plan.height = std::size_t(y.count);
  p.plan.picture = picture.pixels.data();
  p.plan.picture_stride = std::size_t(picture.width);
  p.plan.picture_width = std::size_t(picture.width);
  p.plan.rows = p.rows.data();
  const std::int64_t extent = std::int64_t{r.right} - r.left;
  if (extent == picture.width) {
    p.plan.first_column = std::size_t(x.first - r.left);
  } else {
    p.plan.columns = p.columns.data();
    p.plan.dense_columns = std::abs(extent) >= picture.width;
  }
  return p;
}

void OursPortable(benchmark::State& state, const kit::Picture* picture, Rectangle r) {
  kit::Surface surface = Background();
  const kit::RowKernels& portable = kit::SupportedRowKernels().front();
  for (auto _ : state) {
    // Built inside the loop: the tables are part of a draw's cost.
    const Plan p = MakePlan(surface, *picture, r);
    (picture->has_alpha ? portable.blend : portable.colour_key)(p.plan);
    benchmark::ClobberMemory();
  }
  Report(state, r);
}

void Floor(benchmark::State& state, Rectangle r) {
  kit::Surface surface = Background();
  const Plan p = MakePlan(surface, TestPictures().keyed, r);
  std::vector<const Pixel*> source_rows;
  for (std::uint32_t row : p.rows) source_rows.push_back(p.plan.picture + row * p.plan.picture_stride);
  const std::uint32_t* const column = p.columns.data();
  const std::size_t width = p.plan.width;
  for (auto _ : state) {
    Pixel* dst = p.plan.target;
    for (const Pixel* row : source_rows) {
      for (std::size_t x = 0; x < width; ++x) dst[x] = row[column[x]];
      dst += p.plan.target_stride;
    }
    benchmark::ClobberMemory();
  }
  Report(state, r);
}

// ---- SDL ----------------------------------------------------------------

enum class SdlMode { kColourKey, kBlend, kCopy };

SDL_Surface* WrapForSdl(Pixel* pixels, std::int32_t width, std::int32_t height) {
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

SDL_Surface* SdlSource(const kit::Picture& picture, SdlMode mode) {
  SDL_Surface* source = WrapForSdl(const_cast<Pixel*>(picture.pixels.data()), picture.width,
                                   picture.height);
  SDL_SetSurfaceBlendMode(source, mode == SdlMode::kBlend ? SDL_BLENDMODE_BLEND
                                                          : SDL_BLENDMODE_NONE);
  if (mode == SdlMode::kColourKey) {
    SDL_SetColorKey(source, SDL_TRUE, SDL_MapRGB(source->format, 0, 0, 0));
  }
  return source;
}

void SdlBlit(SDL_Surface* source, SDL_Surface* target, const Rectangle& r) {
  SDL_Rect where{r.left, r.top, r.right - r.left, r.bottom - r.top};
  SDL_BlitScaled(source, nullptr, target, &where);
}

void Sdl(benchmark::State& state, const kit::Picture* picture, Rectangle r, SdlMode mode) {
  const Rectangle upright = Upright(r);
  // The mapping, from a blit of the coordinate picture onto black.
  kit::Surface mapped(kScreenWidth, kScreenHeight);
  SDL_Surface* coordinates = SdlSource(TestPictures().coordinates, mode);
  SDL_Surface* mapped_target = WrapForSdl(mapped.pixels.data(), kScreenWidth, kScreenHeight);
  SdlBlit(coordinates, mapped_target, upright);
  const Mapping mapping = CompareMapping(mapped, upright);
  SDL_FreeSurface(mapped_target);
  SDL_FreeSurface(coordinates);

  kit::Surface surface = Background();
  SDL_Surface* source = SdlSource(*picture, mode);
  SDL_Surface* target = WrapForSdl(surface.pixels.data(), kScreenWidth, kScreenHeight);
  for (auto _ : state) {
    SdlBlit(source, target, upright);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(target);
  SDL_FreeSurface(source);
  Report(state, r, &mapping);
}

// ---- pixman -------------------------------------------------------------

// pixman works in premultiplied alpha and has no colour key: the keyed
// picture becomes one whose black pixels are fully transparent, which OVER
// then skips, and the alpha picture is premultiplied.
std::vector<Pixel> PixmanPixels(const kit::Picture& picture, pixman_op_t op) {
  std::vector<Pixel> pixels(picture.pixels.begin(), picture.pixels.end());
  if (op == PIXMAN_OP_SRC) return pixels;
  for (Pixel& p : pixels) {
    if (!picture.has_alpha) {
      if ((p & 0x00FFFFFFu) == 0) p = 0;
      continue;
    }
    const std::uint32_t a = kit::AlphaOf(p);
    auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    p = kit::MakePixel(times(kit::RedOf(p)), times(kit::GreenOf(p)), times(kit::BlueOf(p)), a);
  }
  return pixels;
}

struct PixmanDraw {
  std::vector<Pixel> pixels;
  pixman_image_t* source = nullptr;
  pixman_image_t* target = nullptr;
  pixman_op_t op;
  std::int32_t x = 0, y = 0, width = 0, height = 0;

  PixmanDraw(const kit::Picture& picture, kit::Surface& surface, const Rectangle& r,
             pixman_op_t operation)
      : pixels(PixmanPixels(picture, operation)), op(operation) {
    source = pixman_image_create_bits(PIXMAN_a8r8g8b8, picture.width, picture.height,
                                      pixels.data(), picture.width * 4);
    target = pixman_image_create_bits(PIXMAN_a8r8g8b8, surface.width, surface.height,
                                      surface.pixels.data(), surface.width * 4);
    // Screen to picture: u = (X - left) * W / (right - left), in 16.16.
    const double sx = double(picture.width) / (double(r.right) - r.left);
    const double sy = double(picture.height) / (double(r.bottom) - r.top);
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(sx);
    transform.matrix[0][2] = pixman_double_to_fixed(-r.left * sx);
    transform.matrix[1][1] = pixman_double_to_fixed(sy);
    transform.matrix[1][2] = pixman_double_to_fixed(-r.top * sy);
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const kit::AxisSpan columns = kit::VisibleSpan(r.left, r.right, surface.width);
    const kit::AxisSpan rows = kit::VisibleSpan(r.top, r.bottom, surface.height);
    x = columns.first;
    y = rows.first;
    width = columns.count;
    height = rows.count;
  }
  ~PixmanDraw() {
    pixman_image_unref(source);
    pixman_image_unref(target);
  }
  void Run() {
    pixman_image_composite32(op, source, nullptr, target, x, y, 0, 0, x, y, width, height);
  }
};

void Pixman(benchmark::State& state, const kit::Picture* picture, Rectangle r, pixman_op_t op) {
  kit::Surface mapped(kScreenWidth, kScreenHeight);
  PixmanDraw(TestPictures().coordinates, mapped, r, op).Run();
  const Mapping mapping = CompareMapping(mapped, r);

  kit::Surface surface = Background();
  PixmanDraw draw(*picture, surface, r, op);
  for (auto _ : state) {
    draw.Run();
    benchmark::ClobberMemory();
  }
  Report(state, r, &mapping);
}

void RegisterAll() {
  const Pictures& p = TestPictures();
  for (const Rectangle& r : kRectangles) {
    const std::string at = std::string("/") + r.name + "/";
    auto add = [&](const std::string& name, auto&& function, auto... args) {
      benchmark::RegisterBenchmark(name.c_str(), function, args...)->Unit(benchmark::kMicrosecond);
    };
    add("floor" + at + "gather", Floor, r);

    add("keyed" + at + "ours", Ours, &p.keyed, r, true);
    add("keyed" + at + "ours_portable", OursPortable, &p.keyed, r);
    add("keyed" + at + "sdl", Sdl, &p.keyed, r, SdlMode::kColourKey);
    add("keyed" + at + "pixman_over", Pixman, &p.keyed, r, PIXMAN_OP_OVER);
    add("keyed_no_black" + at + "ours", Ours, &p.keyed_no_black, r, true);
    add("keyed_scattered" + at + "ours", Ours, &p.keyed_scattered, r, true);

    add("alpha" + at + "ours", Ours, &p.alpha, r, true);
    add("alpha" + at + "ours_portable", OursPortable, &p.alpha, r);
    add("alpha" + at + "sdl", Sdl, &p.alpha, r, SdlMode::kBlend);
    add("alpha" + at + "pixman_over", Pixman, &p.alpha, r, PIXMAN_OP_OVER);

    add("opaque" + at + "ours", Ours, &p.keyed, r, false);
    add("opaque" + at + "sdl", Sdl, &p.keyed, r, SdlMode::kCopy);
    add("opaque" + at + "pixman_src", Pixman, &p.keyed, r, PIXMAN_OP_SRC);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("raster kernels in use: %s\n", kit::FastestRowKernels().name);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
