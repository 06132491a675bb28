// The viewer: start-up, the frame loop and shut-down.
#include <kit/kit.h>

#include "frame_geometry.h"
#include "key_handling.h"
#include "viewer_state.h"

namespace {

// The seven pictures, by bare name from the current directory.
constexpr const char* kBackgroundFile = "bg.jpg";
constexpr const char* kImageFiles[kImageCount] = {"jpg1.jpg", "jpg2.jpg", "png1.png",
                                                  "png2.png", "bmp1.bmp", "bmp2.bmp"};

// Clamps imageIndex into 0..5 before indexing images, because HandleKeys can leave it at -1 or 6;
// a step right from 5 gives 6, which is clamped back to 5.
void SelectShownImage(ViewerState& state) {
  if (state.imageIndex > kImageCount - 1) state.imageIndex = kImageCount - 1;
  if (state.imageIndex < 0) state.imageIndex = 0;
  state.shownImage = state.images[state.imageIndex];
}

// One frame; returns true when Esc ends the loop.
bool RunFrame(ViewerState& state) {
  HandleKeys(state);
  SelectShownImage(state);
  // When the size query fails, the edges keep their last values and the stretched draw is skipped,
  // so only the background shows.
  bool sized = UpdateFrameGeometry(state);
  ClearScreen();
  DrawImage(0, 0, state.background, 0);
  if (sized) DrawShownImage(state);
  PresentFrame();
  return IsKeyDown(DIK_ESCAPE) == 1;
}

}  // namespace

int WinMain(InstanceHandle, InstanceHandle, char*, int) {
  SetWindowCaption("Quorvel");
  SetLogOutput(0);
  SetScreenMode(670, 660, 32, 60);
  AllowWindowResize(1);
  ChangeWindowMode(1);
  if (InitKit() == -1) return -1;
  ShowMouseCursor(1);
  SelectDrawTarget(DRAW_TARGET_BACK);

  ViewerState state{};
  state.drawWidth = 1;
  state.drawHeight = 1;
  state.background = LoadImageFile(kBackgroundFile);
  for (int i = 0; i < kImageCount; ++i) state.images[i] = LoadImageFile(kImageFiles[i]);
  state.imageIndex = 0;
  // The first frame consumes this -1: with Left up, SteppingTests moves imageIndex to -1 and
  // zeroes the counter, and the clamp returns it to 0.
  state.stepCounter = -1;
  state.offsetX = 0;
  state.offsetY = 0;
  state.scale = kStartScale;
  state.growX = 0.0f;
  state.growY = 0.0f;
  state.drawLeft = state.drawTop = state.drawRight = state.drawBottom = 0.0f;

  // The loop ends when ProcessMessage answers nonzero or Esc is down, and both paths reach EndKit.
  while (ProcessMessage() == 0) {
    if (RunFrame(state)) break;
  }
  EndKit();
  return 0;
}
