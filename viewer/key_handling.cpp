#include "key_handling.h"

#include <cstdint>

#include <kit/kit.h>

namespace {

constexpr std::int32_t kMoveStep = 4;
constexpr double kGrowStep = 2.1;     // bits 0x4000CCCCCCCCCCCD
constexpr double kScaleStep = 0.03;   // bits 0x3F9EB851EB851EB8
constexpr float kGrowReset = 0.003f;  // bits 0x3B449BA6, not the start value 0
constexpr float kScaleReset = 0.03f;  // bits 0x3CF5C28F, ten times the start scale

// Only an answer of exactly 1 counts as down.
bool IsDown(std::int32_t key) { return IsKeyDown(key) == 1; }

// The arrows drive the scale and the stepping only while left Shift is up.
// Shift is asked only once the arrow reads down, and asked again by every
// test: the kit may read the keyboard anew between two queries of a frame.
bool IsDownWithoutShift(std::int32_t key) {
  return IsDown(key) && IsKeyDown(DIK_LSHIFT) == 0;
}

// Nothing bounds the offsets or the counter, so a key held long enough
// would overflow them; the addition wraps around the 32-bit range instead
// of being undefined.
std::int32_t WrappingAdd(std::int32_t value, std::int32_t step) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                   static_cast<std::uint32_t>(step));
}

// The stored float is widened exactly, the double step added in double and
// the sum rounded to float once, when stored. A float step constant would
// round differently: Backspace with Down would then give 0, not -6.7e-10.
void StepFloat(float& value, double step) {
  value = static_cast<float>(static_cast<double>(value) + step);
}

// The numeric pad moves against its printed arrows: 8 down, 2 up, 6 left,
// 4 right. Numeric-pad 5 comes after them, so centring wins.
void MoveTests(ViewerState& state) {
  if (IsDown(DIK_NUMPAD8)) state.offsetY = WrappingAdd(state.offsetY, kMoveStep);
  if (IsDown(DIK_NUMPAD2)) state.offsetY = WrappingAdd(state.offsetY, -kMoveStep);
  if (IsDown(DIK_NUMPAD6)) state.offsetX = WrappingAdd(state.offsetX, -kMoveStep);
  if (IsDown(DIK_NUMPAD4)) state.offsetX = WrappingAdd(state.offsetX, kMoveStep);
  if (IsDown(DIK_NUMPAD5)) {
    state.offsetX = 0;
    state.offsetY = 0;
  }
}

void GrowTests(ViewerState& state) {
  if (!IsDown(DIK_LSHIFT)) return;
  if (IsDown(DIK_UP)) StepFloat(state.growY, kGrowStep);
  if (IsDown(DIK_DOWN)) StepFloat(state.growY, -kGrowStep);
  if (IsDown(DIK_RIGHT)) StepFloat(state.growX, kGrowStep);
  if (IsDown(DIK_LEFT)) StepFloat(state.growX, -kGrowStep);
}

// After the moves and grows, so a reset held with them wins; before the
// scale tests, so Up or Down with Backspace steps from the reset scale.
void ResetTests(ViewerState& state) {
  if (IsDown(DIK_SPACE)) {
    state.growX = kGrowReset;
    state.growY = kGrowReset;
  }
  if (IsDown(DIK_BACK)) {
    state.scale = kScaleReset;
    state.growY = kGrowReset;
    state.growX = kGrowReset;
    state.offsetX = 0;
    state.offsetY = 0;
  }
}

void ScaleTests(ViewerState& state) {
  if (IsDownWithoutShift(DIK_UP)) StepFloat(state.scale, kScaleStep);
  if (IsDownWithoutShift(DIK_DOWN)) StepFloat(state.scale, -kScaleStep);
}

// Right and Left count the frames of a hold; the picture steps once, in the
// first frame in which the counted key no longer counts. A step leaves the
// counter at 0, so at most one step happens in a frame.
void SteppingTests(ViewerState& state) {
  if (IsDownWithoutShift(DIK_RIGHT)) state.stepCounter = WrappingAdd(state.stepCounter, 1);
  if (IsDownWithoutShift(DIK_LEFT)) state.stepCounter = WrappingAdd(state.stepCounter, -1);
  if (!IsDownWithoutShift(DIK_RIGHT) && state.stepCounter > 0) {
    state.imageIndex = WrappingAdd(state.imageIndex, 1);
    state.stepCounter = 0;
  }
  if (!IsDownWithoutShift(DIK_LEFT) && state.stepCounter < 0) {
    state.imageIndex = WrappingAdd(state.imageIndex, -1);
    state.stepCounter = 0;
  }
}

}  // namespace

void HandleKeys(ViewerState& state) {
  MoveTests(state);
  GrowTests(state);
  ResetTests(state);
  ScaleTests(state);
  SteppingTests(state);
}
