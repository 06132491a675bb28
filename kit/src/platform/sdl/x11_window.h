// What the kit asks of X11 beyond SDL: the single-copy guard, the window
// manager hints without a maximise box, input focus where no window manager
// gives it, and whether the server renders directly. The Xlib calls come
// from the libX11 that SDL itself runs on, loaded at run time, so the kit
// links no X library and runs unchanged on Wayland.
#pragma once

#include <SDL.h>

#include <memory>

namespace kit::sdl {

class X11Window {
 public:
  // Null when `window` is not an X11 window or libX11 cannot be loaded.
  static std::unique_ptr<X11Window> Attach(SDL_Window* window);
  ~X11Window();

  // Makes this window the owner of the kit's selection on its display, unless
  // another one already owns it. The X server drops the ownership by itself
  // when the window is destroyed or the process dies.
  bool ClaimSingleCopyGuard();
  // Title bar, system menu, minimise and close, a sizing border when
  // resizable; no maximise box (for window managers that honour Motif hints).
  void RemoveMaximiseBox(bool resizable);
  // Asks for input focus directly. Without a window manager nothing else
  // gives it, and the kit would hold its caller forever.
  void TakeInputFocus();
  // Whether the server offers direct rendering (DRI2, DRI3 or NVIDIA's GLX);
  // without it OpenGL is a software rasteriser in this process.
  bool ServerRendersDirectly();
  // Has the server report changes of the screen's size (SDL 2 reports none)
  // as ConfigureNotify on the root window.
  void WatchScreenSize();
  // The new screen size, when `x_event` (an XEvent) is such a report.
  bool ScreenResized(const void* x_event, int& width, int& height) const;
  bool SameWindowAs(const X11Window& other) const {
    return display_ == other.display_ && window_ == other.window_;
  }

  struct Calls;

 private:
  X11Window() = default;
  std::unique_ptr<Calls> calls_;
  void* library_ = nullptr;
  void* display_ = nullptr;      // Display*
  unsigned long window_ = 0;     // Window
  unsigned long root_ = 0;       // Window; 0 until WatchScreenSize
};

}  // namespace kit::sdl
