// Showing the finished screen in the window, by the cheapest path that works:
// - a streaming texture on a renderer whose vsync paces the presents, where
//   the display renders in hardware;
// - otherwise the window's own framebuffer (on X11 a shared-memory image),
//   one copy per present, paced by the kit's clock. A software renderer or
//   OpenGL on a software rasteriser would add a copy or a rasterisation of
//   the whole window to every present for nothing.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/present_clock.h"
#include "raster/surface.h"

namespace kit::sdl {

class Presenter {
 public:
  enum class Path { kNone, kTexture, kWindowSurface };

  Presenter() = default;
  ~Presenter() { Destroy(); }
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // In this order: a texture on a hardware renderer (when `try_hardware`),
  // the window surface (when `allow_surface`), a texture on whatever
  // renderer SDL makes (its render driver hint included). False when none
  // could be made.
  bool Create(SDL_Window* window, int screen_width, int screen_height, int refresh_hz,
              bool try_hardware, bool allow_surface);
  void Destroy();

  void Present(const Surface& screen, bool wait_for_refresh);
  // Shows the last presented screen again, as the window needs after an expose.
  void Repaint();
  // The client area changed size: the window surface, if used, is gone.
  void OnClientResized();

 private:
  bool CreateTexturePath(bool accept_software);
  bool CreateSurfacePath();
  void ShowOnTexture(const Surface& screen);
  void ShowOnWindowSurface(const Surface& screen);
  void NoteVsyncInterval();

  SDL_Window* window_ = nullptr;
  int screen_width_ = 0;
  int screen_height_ = 0;
  int refresh_hz_ = 60;
  Path path_ = Path::kNone;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool texture_filled_ = false;

  SDL_Surface* source_ = nullptr;       // the screen's pixels seen as an SDL surface
  const Surface* last_screen_ = nullptr;  // what the window surface was filled from
  bool window_surface_stale_ = true;

  // Pacing: the driver's vsync when trusted, else the kit's clock.
  PresentClock clock_;
  bool use_clock_ = true;
  std::uint64_t last_present_ticks_ = 0;
  int vsync_samples_ = 0;
  std::uint64_t vsync_sample_sum_ = 0;
};

}  // namespace kit::sdl
