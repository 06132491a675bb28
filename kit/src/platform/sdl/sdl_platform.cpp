// The real platform: SDL2 on X11 or Wayland.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "desktop_rules.h"
#include "platform/platform.h"
#include "platform/sdl/key_table.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/socket_guard.h"
#include "platform/sdl/x11_window.h"
#include "window_proportion.h"

namespace kit::platform {

namespace {

// How long a held kit sleeps on the event queue before it looks again.
constexpr int kHeldWaitMs = 100;

// Event kinds the kit has no use for. Dropped by SDL as they arrive, so that
// a stream of mouse motion cannot pile up behind the six messages that
// ProcessMessage handles per call.
constexpr Uint32 kIgnoredEvents[] = {
    SDL_MOUSEMOTION,     SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
    SDL_TEXTEDITING,     SDL_TEXTINPUT,       SDL_KEYMAPCHANGED, SDL_FINGERDOWN,
    SDL_FINGERUP,        SDL_FINGERMOTION,    SDL_DOLLARGESTURE, SDL_DOLLARRECORD,
    SDL_MULTIGESTURE,    SDL_CLIPBOARDUPDATE, SDL_DROPFILE,      SDL_DROPTEXT,
    SDL_DROPBEGIN,       SDL_DROPCOMPLETE,    SDL_AUDIODEVICEADDED,
    SDL_AUDIODEVICEREMOVED, SDL_SENSORUPDATE, SDL_TEXTEDITING_EXT,
};

void DiscardLog(void*, int, SDL_LogPriority, const char*) {}

bool DesktopOf(int display, DesktopInfo& desktop) {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
  desktop.width = mode.w;
  desktop.height = mode.h;
  desktop.bytes_per_pixel = SDL_BYTESPERPIXEL(mode.format);
  return true;
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value && std::strcmp(value, "0") != 0;
}

class SdlPlatformImpl final : public Platform {
 public:
  bool OpenWindow(const WindowRequest& request) override;
  void CloseWindow() override;
  void HandleEvents(int max_events) override;
  void WaitForEvents() override;
  bool IsActive() const override { return window_ && focused_ && !minimised_ && shown_; }
  bool IsWindowGone() const override { return !window_; }
  void Present(const Surface& screen, bool wait_for_refresh) override;
  void ShowCursor(bool visible) override;
  bool ReadKeys(KeyStates& keys) override;
  bool KeysChanged() override { return keys_changed_; }
  std::uint32_t Milliseconds() override { return SDL_GetTicks(); }

 private:
  bool CreateWindow(const WindowRequest& request);
  bool Fail() {
    Shutdown();
    return false;
  }
  bool ClaimGuard();
  int RefreshRate(const WindowRequest& request) const;
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void FitClientArea(ClientSize proposed);
  void CheckDesktop();
  static int SDLCALL FilterEvent(void* self, SDL_Event* event);
  void ApplyScreenResize();
  void DestroyWindow();
  void Shutdown();

  bool sdl_started_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<sdl::X11Window> x11_;
  sdl::SocketGuard socket_guard_;
  sdl::Presenter presenter_;
  SDL_Cursor* arrow_ = nullptr;

  ClientSize screen_;  // the client at window scale 1
  ClientSize client_;  // the client now
  bool windowed_ = true;
  bool resizable_ = false;

  bool focused_ = false;
  bool minimised_ = false;
  bool shown_ = false;
  bool keys_changed_ = false;
  bool screen_resized_ = false;  // reported by X11, not yet checked
  ClientSize screen_size_;       // the X screen's size then
};

bool SdlPlatformImpl::OpenWindow(const WindowRequest& request) {
  Shutdown();
  SDL_LogSetOutputFunction(DiscardLog, nullptr);
  // The window surface is only used where OpenGL would rasterise in
  // software; SDL's own default would back it with exactly that.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail();
  sdl_started_ = true;

  DesktopInfo desktop;
  if (!DesktopOf(0, desktop)) return Fail();
  if (request.windowed && !DesktopCanRun(desktop, request.width, request.height)) return Fail();
  screen_ = {request.width, request.height};
  client_ = screen_;
  windowed_ = request.windowed;
  resizable_ = request.resizable && request.windowed;
  if (!CreateWindow(request)) return Fail();

  for (Uint32 type : kIgnoredEvents) SDL_EventState(type, SDL_IGNORE);
  SDL_StopTextInput();
  SDL_DisableScreenSaver();
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (arrow_) SDL_SetCursor(arrow_);
  SDL_ShowCursor(request.cursor_visible ? SDL_ENABLE : SDL_DISABLE);

  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  if (x11_) {
    x11_->TakeInputFocus();
    x11_->WatchScreenSize();
    SDL_SetEventFilter(FilterEvent, this);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  SDL_PumpEvents();
  const Uint32 flags = SDL_GetWindowFlags(window_);
  focused_ = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  minimised_ = (flags & SDL_WINDOW_MINIMIZED) != 0;
  shown_ = (flags & SDL_WINDOW_SHOWN) != 0;
  keys_changed_ = false;
  return true;
}

bool SdlPlatformImpl::CreateWindow(const WindowRequest& request) {
  const char* forced_driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool forced_renderer = forced_driver && *forced_driver;
  const bool on_x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;

  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (!request.windowed) flags |= SDL_WINDOW_FULLSCREEN;
  if (resizable_) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(request.caption.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                             SDL_WINDOWPOS_CENTERED_DISPLAY(0), request.width, request.height,
                             flags);
  if (!window_) return false;
  x11_ = sdl::X11Window::Attach(window_);
  if (!ClaimGuard()) return false;

  if (!request.windowed) {
    SDL_DisplayMode wanted{};
    wanted.w = request.width;
    wanted.h = request.height;
    wanted.refresh_rate = request.refresh_rate;
    wanted.format = request.colour_bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode closest{};
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest)) return false;
    if (SDL_SetWindowDisplayMode(window_, &closest) != 0) return false;
  }

  // Only the X11 framebuffer is known to be a cheap plain copy. On X11
  // without direct rendering OpenGL would be a software rasteriser, so a
  // hardware renderer is not even tried there; a render driver named in
  // SDL's hint is used as it is.
  const bool try_hardware = !forced_renderer &&
                            (!on_x11 || (x11_ && x11_->ServerRendersDirectly() &&
                                         !EnvironmentSet("LIBGL_ALWAYS_SOFTWARE")));
  const bool allow_surface = on_x11 && !forced_renderer;
  if (!presenter_.Create(window_, request.width, request.height, RefreshRate(request),
                         try_hardware, allow_surface)) {
    return false;
  }
  // A renderer may have had SDL make the window anew for OpenGL; the guard
  // belongs to the window that is shown.
  if (x11_) {
    std::unique_ptr<sdl::X11Window> current = sdl::X11Window::Attach(window_);
    if (!current) return false;
    if (!current->SameWindowAs(*x11_)) {
      x11_ = std::move(current);
      if (!ClaimGuard()) return false;
    }
    if (request.windowed) x11_->RemoveMaximiseBox(resizable_);
  }
  return true;
}

int SdlPlatformImpl::RefreshRate(const WindowRequest& request) const {
  SDL_DisplayMode mode{};
  if (!request.windowed) return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  return SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
}

bool SdlPlatformImpl::ClaimGuard() {
  if (x11_) return x11_->ClaimSingleCopyGuard();
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return socket_guard_.Claim(std::string(SDL_GetCurrentVideoDriver()) + "/" +
                             (wayland ? wayland : ""));
}

void SdlPlatformImpl::HandleEvents(int max_events) {
  if (!sdl_started_) return;
  SDL_PumpEvents();
  SDL_Event events[8];
  const int wanted = max_events < 8 ? max_events : 8;
  const int count = SDL_PeepEvents(events, wanted, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < count; ++i) Handle(events[i]);
  ApplyScreenResize();
}

void SdlPlatformImpl::WaitForEvents() {
  if (!sdl_started_) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, kHeldWaitMs)) Handle(event);
  ApplyScreenResize();
}

// Every X event reaches SDL's filter as a window-manager event once those are
// on. The one the kit wants is taken here; all of them are dropped before
// they reach the queue, so that they cannot crowd out the kit's messages.
int SDLCALL SdlPlatformImpl::FilterEvent(void* self, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  auto& platform = *static_cast<SdlPlatformImpl*>(self);
  const SDL_SysWMmsg* message = event->syswm.msg;
  int width = 0, height = 0;
  if (platform.x11_ && message && message->subsystem == SDL_SYSWM_X11 &&
      platform.x11_->ScreenResized(&message->msg.x11.event, width, height)) {
    platform.screen_resized_ = true;
    platform.screen_size_ = {width, height};
  }
  return 0;
}

void SdlPlatformImpl::ApplyScreenResize() {
  if (!screen_resized_) return;
  screen_resized_ = false;
  DesktopInfo desktop;
  if (!window_ || !windowed_ || !DesktopOf(0, desktop)) return;
  // X cannot change its depth while running; only the size is new.
  desktop.width = screen_size_.width;
  desktop.height = screen_size_.height;
  if (!DesktopCanRun(desktop, screen_.width, screen_.height)) DestroyWindow();
}

void SdlPlatformImpl::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      DestroyWindow();
      break;
    case SDL_WINDOWEVENT:
      if (window_ && event.window.windowID == SDL_GetWindowID(window_)) {
        HandleWindowEvent(event.window);
      }
      break;
    case SDL_DISPLAYEVENT:
      CheckDesktop();
      break;
    case SDL_KEYDOWN:
      keys_changed_ = true;
      // Alt+F4 closes the window also where no window manager does it.
      if (event.key.keysym.scancode == SDL_SCANCODE_F4 && (event.key.keysym.mod & KMOD_ALT) &&
          !event.key.repeat) {
        DestroyWindow();
      }
      break;
    case SDL_KEYUP:
      keys_changed_ = true;
      break;
    default:
      break;
  }
}

void SdlPlatformImpl::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      DestroyWindow();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      shown_ = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      shown_ = false;
      break;
    case SDL_WINDOWEVENT_TAKE_FOCUS:
      // The window manager offers focus and leaves taking it to the window.
      if (x11_) {
        x11_->TakeInputFocus();
      } else {
        SDL_SetWindowInputFocus(window_);
      }
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      presenter_.Repaint();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      presenter_.OnClientResized();
      FitClientArea({event.data1, event.data2});
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      CheckDesktop();
      break;
    default:
      break;
  }
}

void SdlPlatformImpl::FitClientArea(ClientSize proposed) {
  if (!resizable_ || proposed == client_) return;
  const ClientSize fitted = FitClientToProportion(screen_, client_, proposed);
  client_ = fitted;
  if (!(fitted == proposed)) SDL_SetWindowSize(window_, fitted.width, fitted.height);
}

void SdlPlatformImpl::CheckDesktop() {
  if (!window_ || !windowed_) return;
  DesktopInfo desktop;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (DesktopOf(display < 0 ? 0 : display, desktop) &&
      !DesktopCanRun(desktop, screen_.width, screen_.height)) {
    DestroyWindow();
  }
}

void SdlPlatformImpl::Present(const Surface& screen, bool wait_for_refresh) {
  if (window_) presenter_.Present(screen, wait_for_refresh);
}

void SdlPlatformImpl::ShowCursor(bool visible) {
  if (sdl_started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlPlatformImpl::ReadKeys(KeyStates& keys) {
  if (!sdl_started_) return false;
  SDL_PumpEvents();
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (!state) return false;
  keys.fill(false);
  for (int scancode = 0; scancode < count; ++scancode) {
    if (!state[scancode]) continue;
    const std::uint8_t dik = sdl::DikFromScancode(scancode);
    if (dik != 0) keys[dik] = true;
  }
  keys_changed_ = false;
  return true;
}

void SdlPlatformImpl::DestroyWindow() {
  presenter_.Destroy();
  x11_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  focused_ = minimised_ = shown_ = false;
}

void SdlPlatformImpl::CloseWindow() { Shutdown(); }

void SdlPlatformImpl::Shutdown() {
  DestroyWindow();
  socket_guard_.Release();
  if (!sdl_started_) return;
  if (arrow_) SDL_FreeCursor(arrow_);
  arrow_ = nullptr;
  SDL_SetEventFilter(nullptr, nullptr);
  screen_resized_ = false;
  SDL_EnableScreenSaver();
  SDL_StartTextInput();
  SDL_Quit();
  sdl_started_ = false;
}

}  // namespace

Platform& SdlPlatform() {
  static SdlPlatformImpl platform;
  return platform;
}

}  // namespace kit::platform

// Under LeakSanitizer: SDL asks D-Bus to hold the screen saver off, and
// libdbus keeps process-wide allocations that only dbus_shutdown() frees,
// which no library may call while others could still use the bus. They are
// not the kit's; every other leak is still reported. (Here, beside the SDL
// platform, so that every program that can start SDL links it.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KIT_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIT_LEAK_CHECKED 1
#endif
#ifdef KIT_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
