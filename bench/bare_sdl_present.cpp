// The peer that the kit's present path is measured against: a bare SDL2
// program that shows a 670 x 660 streaming texture, stretched over its
// window, once per 60 Hz refresh, and does nothing else.
//
// Usage: bare_sdl_present [seconds] [renderer]
//   seconds   how long to run (default 10; 0 runs until Esc or close)
//   renderer  an SDL render driver name ("software", "opengl", "opengles2"),
//             or "surface" to skip the renderer and copy into the window
//             surface; by default SDL's own choice with vsync asked for
// On exit it prints the driver used and the number of frames presented.
//
// Vsync does not pace anything under Xvfb, so like the kit it keeps its own
// 60 Hz clock, sleeping to each frame's deadline.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 670;
constexpr int kHeight = 660;

// One frame's pixels: a pattern that changes every frame, so no layer can
// skip an unchanged upload.
void FillFrame(std::uint32_t* pixels, int pitch_pixels, int frame) {
  for (int y = 0; y < kHeight; ++y) {
    std::uint32_t* row = pixels + static_cast<size_t>(y) * pitch_pixels;
    const std::uint32_t base = 0xFF000000u | static_cast<std::uint32_t>((y + frame) & 0xFF) << 8;
    for (int x = 0; x < kWidth; ++x) row[x] = base | static_cast<std::uint32_t>(x & 0xFF) << 16;
  }
}

class FrameClock {
 public:
  FrameClock() : period_(SDL_GetPerformanceFrequency() / 60), next_(SDL_GetPerformanceCounter()) {}

  // Sleeps to the next 60 Hz deadline. A frame late by less than a period
  // keeps the cadence; one later than that restarts it rather than running
  // a burst of frames to catch up.
  void Wait() {
    next_ += period_;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= next_ + period_) next_ = now;
    if (now >= next_) return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    while (true) {
      const Uint64 remaining = next_ - SDL_GetPerformanceCounter();
      if (static_cast<std::int64_t>(remaining) <= 0) break;
      const Uint64 ms = remaining * 1000 / frequency;
      SDL_Delay(ms > 1 ? static_cast<Uint32>(ms - 1) : 1);
    }
  }

 private:
  Uint64 period_;
  Uint64 next_;
};

bool QuitRequested() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) return true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const char* renderer_name = argc > 2 ? argv[2] : nullptr;
  const bool use_surface = renderer_name && std::strcmp(renderer_name, "surface") == 0;

  // Without this SDL first makes a hidden OpenGL window to judge whether a
  // texture would be faster than X11's own shared-memory path.
  if (use_surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_sdl_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare_sdl_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kWidth, kHeight, SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::fprintf(stderr, "bare_sdl_present: %s\n", SDL_GetError());
    return 1;
  }

  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  const char* driver = "surface";
  if (!use_surface) {
    if (renderer_name) SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer_name);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                       : nullptr;
    if (!texture) {
      std::fprintf(stderr, "bare_sdl_present: %s\n", SDL_GetError());
      return 1;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) driver = info.name;
  }

  std::vector<std::uint32_t> buffer(static_cast<size_t>(kWidth) * kHeight);
  FrameClock clock;
  const Uint64 start = SDL_GetPerformanceCounter();
  const Uint64 stop = start + static_cast<Uint64>(seconds * SDL_GetPerformanceFrequency());
  long frames = 0;
  while (!QuitRequested() && (seconds <= 0 || SDL_GetPerformanceCounter() < stop)) {
    FillFrame(buffer.data(), kWidth, static_cast<int>(frames));
    if (use_surface) {
      // The window surface path: SDL converts and scales nothing for us, so
      // the buffer is blitted (stretched when the window was resized).
      SDL_Surface* target = SDL_GetWindowSurface(window);
      SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
          buffer.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
      if (target && source) {
        if (target->w == kWidth && target->h == kHeight) {
          SDL_BlitSurface(source, nullptr, target, nullptr);
        } else {
          SDL_BlitScaled(source, nullptr, target, nullptr);
        }
        SDL_UpdateWindowSurface(window);
      }
      SDL_FreeSurface(source);
    } else {
      SDL_UpdateTexture(texture, nullptr, buffer.data(), kWidth * 4);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
    ++frames;
    clock.Wait();
  }

  const double elapsed =
      static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  std::printf("driver %s, %ld frames in %.3f s (%.2f per second)\n", driver, frames, elapsed,
              frames / elapsed);
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
