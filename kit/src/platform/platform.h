// What the kit needs from the system it runs on: one window, its events and
// focus, showing a finished screen, the keyboard and a millisecond clock.
// The kit's core talks only to this interface; platform/sdl is the real
// implementation and platform/scripted the one the tests run on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "raster/surface.h"

namespace kit::platform {

// Key states by DirectInput key code: true while the key is down.
using KeyStates = std::array<bool, 256>;

// The window InitKit asks for, from the settings stored before it.
struct WindowRequest {
  std::string caption;
  std::int32_t width = 0;   // the screen, and the client area at window scale 1
  std::int32_t height = 0;
  std::int32_t colour_bits = 0;   // used only full screen
  std::int32_t refresh_rate = 0;  // used only full screen
  bool resizable = false;
  bool windowed = false;
  bool cursor_visible = false;
};

// One kit operation as it was called, for platforms that record calls.
struct KitCall {
  std::string_view operation;
  std::span<const std::int32_t> args;
  const char* text = nullptr;  // the operation's string argument, if it has one
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Makes and shows the window, in front and with input focus. False when the
  // kit cannot run here; then nothing was shown and nothing is left open.
  virtual bool OpenWindow(const WindowRequest& request) = 0;
  // Destroys the window if it still exists and releases everything the
  // platform holds; the screen saver and the input method are on again.
  virtual void CloseWindow() = 0;

  // Handles at most `max_events` of the events already waiting.
  virtual void HandleEvents(int max_events) = 0;
  // Blocks for a short while until an event arrives and handles it. Called
  // only while the window is inactive, so it must not spin.
  virtual void WaitForEvents() = 0;
  // Focused and not minimised.
  virtual bool IsActive() const = 0;
  // Destroyed by the user, by the kit's own rules, or after a quit request.
  virtual bool IsWindowGone() const = 0;

  // Shows the whole screen stretched over the client area. With
  // wait_for_refresh, never faster than the display's refresh. The screen
  // stays valid until the next Present or CloseWindow, so that the window can
  // be repainted from it.
  virtual void Present(const Surface& screen, bool wait_for_refresh) = 0;
  virtual void ShowCursor(bool visible) = 0;

  // Reads the whole keyboard; false when it cannot be read, and then `keys`
  // may hold anything.
  virtual bool ReadKeys(KeyStates& keys) = 0;
  // Whether the keyboard has signalled a change since the last ReadKeys.
  virtual bool KeysChanged() = 0;
  virtual std::uint32_t Milliseconds() = 0;

  // Told of every kit operation as it starts, under the kit's lock.
  virtual void RecordCall(const KitCall&) {}
};

// The platform the kit runs on: the SDL one unless another is installed.
Platform& CurrentPlatform();
// Installs `platform` in place of the SDL one (nullptr restores SDL). The
// caller keeps ownership; only while the kit is not initialised.
void InstallPlatform(Platform* platform);

// The SDL platform, made on first use; SDL itself starts only in OpenWindow.
Platform& SdlPlatform();

}  // namespace kit::platform
