// Everything the kit keeps between operations, in one place, by subsystem.
// Only the kit's operations (kit.cpp) touch it, always under the kit's lock.
#pragma once

#include <cstdint>
#include <string>

#include "keyboard.h"
#include "picture_store.h"
#include "platform/platform.h"
#include "raster/surface.h"

namespace kit {

// Screen codes for SelectDrawTarget (the public header's DRAW_TARGET_*).
inline constexpr std::int32_t kTargetBack = -2;
inline constexpr std::int32_t kTargetFront = -4;

struct Settings {
  std::string caption;               // up to kMaxCaptionBytes
  std::int32_t screen_width = 640;   // the back buffer and the client at scale 1
  std::int32_t screen_height = 480;
  std::int32_t colour_bits = 32;     // full screen only
  std::int32_t refresh_rate = 60;    // full screen only
  bool resizable = false;
  bool windowed = false;
  bool cursor_visible = false;
};
inline constexpr std::size_t kMaxCaptionBytes = 255;

struct Drawing {
  Surface back;                        // the screen: what PresentFrame shows
  std::int32_t target = kTargetFront;  // what ClearScreen and the draws write
};

struct KitState {
  bool initialised = false;  // InitKit succeeded and EndKit has not run
  Settings settings;         // stored by the setting operations, read by InitKit
  Drawing drawing;
  Keyboard keyboard;
  PictureStore pictures;
};

KitState& State();

// Everything back to the state of a fresh process: the window closed, every
// picture released, the settings at their defaults. The caller holds the lock.
void ResetKit();

}  // namespace kit
