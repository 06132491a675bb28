// The state WinMain holds before its first frame, and helpers for reading
// floats exactly.
#pragma once

#include <bit>
#include <cstdint>

#include "viewer_state.h"

inline ViewerState StartState() {
  ViewerState state{};
  for (ImageHandle& image : state.images) image = -1;
  state.background = -1;
  state.shownImage = -1;
  state.imageIndex = 0;
  state.stepCounter = -1;
  state.scale = kStartScale;
  state.drawWidth = 1;
  state.drawHeight = 1;
  return state;
}

inline std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
