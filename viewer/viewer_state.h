// The viewer's whole state, held by WinMain in a local for the whole run.
#pragma once

#include <cstdint>

#include <kit/kit.h>

constexpr int kImageCount = 6;

struct ViewerState {
  ImageHandle background;           // "bg.jpg", drawn unscaled at (0, 0)
  ImageHandle images[kImageCount];  // the six selectable pictures
  std::int32_t imageIndex;          // which of images is shown; 0..5 between frames
  ImageHandle shownImage;           // the picture drawn stretched this frame
  std::int32_t stepCounter;         // frames of a Right (+) or Left (-) hold not yet stepped
  std::int32_t offsetX, offsetY;    // shift of the picture in pixels
  float scale;                      // relative enlargement
  float growX, growY;               // extra width and height on each side
  float aspectX, aspectY;           // factors on the picture's width and height
  std::int32_t drawWidth, drawHeight;  // the picture's size, then its scaled size
  float drawLeft, drawTop, drawRight, drawBottom;  // the stretched draw's edges
};

// Start values that the keys also compare against.
constexpr float kStartScale = 0.003f;  // bits 0x3B449BA6
