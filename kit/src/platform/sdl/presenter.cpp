/*
 * Picks a way to show the kit's screen in an SDL window and drives it. Create tries the paths in
 * order and leaves path_ at kTexture or kWindowSurface, with use_clock_ saying whether the
 * PresentClock paces presents. Present waits on that clock when asked, then uploads. On a texture
 * path paced by vsync, NoteVsyncInterval measures the first intervals and hands pacing to the
 * clock if they come too fast. Repaint shows the last screen again after an expose, and Destroy,
 * which Create runs first, frees every SDL object and resets the measurements.
 */
#include "platform/sdl/presenter.h"

#include <cstring>

namespace kit::sdl {

namespace {

// The kit's pixels, 0xXXRRGGBB in native words, are SDL's RGB888 (XRGB8888):
// uploads and same-size blits are plain copies.
constexpr Uint32 kScreenFormat = SDL_PIXELFORMAT_RGB888;

// Presents measured before the driver's vsync is trusted or given up on.
constexpr int kVsyncSamples = 30;

// OpenGL that Mesa runs on the CPU: as costly per present as it is slow.
bool RendersInSoftware(const SDL_RendererInfo& info) {
  // A renderer that is not flagged accelerated counts as software.
  if (!(info.flags & SDL_RENDERER_ACCELERATED)) return true;
  // Only OpenGL renderers are looked at further; other accelerated ones count as hardware.
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (!name) return false;
  // A substring match on the GL renderer name against known CPU rasterisers.
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(name, software)) return true;
  }
  return false;
}

}  // namespace

bool Presenter::Create(SDL_Window* window, int screen_width, int screen_height, int refresh_hz,
                       bool try_hardware, bool allow_surface) {
  Destroy();
  window_ = window;
  screen_width_ = screen_width;
  screen_height_ = screen_height;
  // A rate of zero or less is taken as 60, as SetRate also does.
  refresh_hz_ = refresh_hz > 0 ? refresh_hz : 60;
  clock_.SetRate(refresh_hz_);
  if (try_hardware && CreateTexturePath(false)) return true;
  if (allow_surface && CreateSurfacePath()) return true;
  if (CreateTexturePath(true)) return true;
  // Leaves path_ at kNone and nothing allocated.
  Destroy();
  return false;
}

bool Presenter::CreateTexturePath(bool accept_software) {
  // Vsync is always asked for; whether it was granted is read back from info.flags below.
  Uint32 flags = SDL_RENDERER_PRESENTVSYNC;
  if (!accept_software) flags |= SDL_RENDERER_ACCELERATED;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool software = RendersInSoftware(info);
  // When hardware is demanded, a software GL renderer is freed so that the window is free for the
  // surface path.
  if (software && !accept_software) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, kScreenFormat, SDL_TEXTUREACCESS_STREAMING,
                               screen_width_, screen_height_);
  if (!texture_) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  path_ = Path::kTexture;
  // The clock paces when rendering is in software or vsync was not granted.
  use_clock_ = software || !(info.flags & SDL_RENDERER_PRESENTVSYNC);
  return true;
}

bool Presenter::CreateSurfacePath() {
  if (!SDL_GetWindowSurface(window_)) return false;
  path_ = Path::kWindowSurface;
  use_clock_ = true;
  // There is nothing on the window surface yet, and with last_screen_ null, Repaint draws nothing.
  window_surface_stale_ = true;
  return true;
}

void Presenter::Destroy() {
  if (source_) SDL_FreeSurface(source_);
  source_ = nullptr;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  path_ = Path::kNone;
  texture_filled_ = false;
  last_screen_ = nullptr;
  window_surface_stale_ = true;
  last_present_ticks_ = 0;
  vsync_samples_ = 0;
  vsync_sample_sum_ = 0;
}

void Presenter::Present(const Surface& screen, bool wait_for_refresh) {
  if (wait_for_refresh && use_clock_) clock_.WaitForSlot();
  if (path_ == Path::kTexture) {
    ShowOnTexture(screen);
    // Sampling runs only while vsync paces; once the clock takes over it stops for good.
    if (wait_for_refresh && !use_clock_) NoteVsyncInterval();
  } else if (path_ == Path::kWindowSurface) {
    ShowOnWindowSurface(screen);
  }
}

void Presenter::ShowOnTexture(const Surface& screen) {
  SDL_UpdateTexture(texture_, nullptr, screen.pixels.data(),
                    screen.width * static_cast<int>(sizeof(Pixel)));
  texture_filled_ = true;
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void Presenter::ShowOnWindowSurface(const Surface& screen) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  // SDL takes a non-const pointer, but these pixels are only read, as the blit source.
  void* pixels = const_cast<Pixel*>(screen.pixels.data());
  // The source surface wraps the screen's pixels without copying, so it is rebuilt whenever the
  // buffer moves or changes size.
  if (!source_ || source_->pixels != pixels || source_->w != screen.width ||
      source_->h != screen.height) {
    if (source_) SDL_FreeSurface(source_);
    source_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, screen.width, screen.height, 32,
                                                 screen.width * static_cast<int>(sizeof(Pixel)),
                                                 kScreenFormat);
    if (!source_) return;
    // No blending, so the blit copies the pixels rather than mixing them with what was there.
    SDL_SetSurfaceBlendMode(source_, SDL_BLENDMODE_NONE);
  }
  if (target->w == screen.width && target->h == screen.height) {
    SDL_BlitSurface(source_, nullptr, target, nullptr);
  } else {
    SDL_Rect whole{0, 0, target->w, target->h};
    // A resized window gets the screen stretched over its whole surface, e.g. 670 x 660 scaled to
    // 1340 x 1320.
    SDL_BlitScaled(source_, nullptr, target, &whole);
  }
  SDL_UpdateWindowSurface(window_);
  // Only a pointer is kept; Repaint reads it later, so the caller's surface must still exist then.
  last_screen_ = &screen;
  window_surface_stale_ = false;
}

void Presenter::Repaint() {
  if (path_ == Path::kTexture) {
    // Nothing has been uploaded before the first present, so there is nothing to show.
    if (!texture_filled_) return;
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  } else if (path_ == Path::kWindowSurface) {
    // The window surface still holds the last present unless it was resized.
    if (!window_surface_stale_) {
      SDL_UpdateWindowSurface(window_);
    } else if (last_screen_) {
      ShowOnWindowSurface(*last_screen_);
    }
  }
}

void Presenter::OnClientResized() { window_surface_stale_ = true; }

void Presenter::NoteVsyncInterval() {
  // Some drivers accept the vsync request and then do not wait; a run of
  // presents closer than three quarters of a period hands pacing to the clock.
  const std::uint64_t now = SDL_GetPerformanceCounter();
  // The first present only starts the timer; samples then cover 30 intervals.
  if (last_present_ticks_ != 0 && vsync_samples_ < kVsyncSamples) {
    vsync_sample_sum_ += now - last_present_ticks_;
    if (++vsync_samples_ == kVsyncSamples) {
      const std::uint64_t period = SDL_GetPerformanceFrequency() / std::uint64_t(refresh_hz_);
      // At 60 Hz with 1,000,000,000 ticks per second, the period is 16,666,666 ticks, and the
      // limit is 374,999,985 ticks for 30 intervals, an average under 12.5 ms.
      if (vsync_sample_sum_ < period * kVsyncSamples * 3 / 4) use_clock_ = true;
    }
  }
  last_present_ticks_ = now;
}

}  // namespace kit::sdl
