// The kit's public operations. Each one holds the kit's lock for its whole
// run and tells the platform that it was called; the waiting ones hold while
// the window is inactive, handling its events, so that the program standing
// in them changes nothing until the window is active again or gone.
#include <kit/kit.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "image/loader.h"
#include "kit_lock.h"
#include "kit_state.h"
#include "platform/platform.h"
#include "raster/draw.h"

// SelectDrawTarget compares and stores the public code directly, so the public and internal codes
// must be equal.
static_assert(DRAW_TARGET_BACK == kit::kTargetBack && DRAW_TARGET_FRONT == kit::kTargetFront);

namespace {

using kit::KitState;
using kit::State;
using kit::platform::CurrentPlatform;
using kit::platform::Platform;

// Messages handled per ProcessMessage while the window is active.
constexpr int kMessagesPerCall = 6;

// The lock and the call record of one operation.
class Operation {
 public:
  Operation(std::string_view name, std::initializer_list<std::int32_t> args,
            const char* text = nullptr)
      : guard_(kit::TheKitLock()) {
    // The guard is built before the body runs, so calls are recorded in the order they hold the
    // lock. The span and text point at the caller's arguments and are valid only during this call.
    CurrentPlatform().RecordCall({name, {args.begin(), args.size()}, text});
  }

 private:
  // Released when the Operation leaves scope, which is at every return of the operation.
  kit::KitLockGuard guard_;
};

// Handles the window's events until it is active again or gone.
void WaitWhileInactive(Platform& platform) {
  while (!platform.IsActive() && !platform.IsWindowGone()) platform.WaitForEvents();
}

// The front target is the picture on the screen: with the back buffer the
// kit's only pixels in memory, a draw into the front target goes into that
// buffer and is shown at once instead of at the next PresentFrame.
void ShowIfFrontTarget(KitState& state, Platform& platform) {
  // A destroyed window is not presented to. A back-target draw waits for PresentFrame.
  if (state.drawing.target == kit::kTargetFront && !platform.IsWindowGone()) {
    // No wait for the refresh here, so a run of front-target draws does not block once per draw.
    platform.Present(state.drawing.back, false);
  }
}

// Copies the stored settings as they are. Only the screen size was checked, by SetScreenMode.
kit::platform::WindowRequest RequestFromSettings(const kit::Settings& settings) {
  kit::platform::WindowRequest request;
  request.caption = settings.caption;
  request.width = settings.screen_width;
  request.height = settings.screen_height;
  request.colour_bits = settings.colour_bits;
  request.refresh_rate = settings.refresh_rate;
  request.resizable = settings.resizable;
  request.windowed = settings.windowed;
  request.cursor_visible = settings.cursor_visible;
  return request;
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings.
// ---------------------------------------------------------------------------

std::int32_t SetWindowCaption(const char* caption) {
  Operation call("SetWindowCaption", {}, caption);
  // strnlen stops at 255 bytes, so a longer caption keeps its first 255 bytes. A null caption
  // stores an empty one.
  const std::size_t length = caption ? strnlen(caption, kit::kMaxCaptionBytes) : 0;
  State().settings.caption.assign(caption ? caption : "", length);
  return 0;
}

std::int32_t SetLogOutput(std::int32_t enabled) {
  Operation call("SetLogOutput", {enabled});
  // The kit has no log to write, so either value leaves it writing nothing.
  return 0;
}

std::int32_t SetScreenMode(std::int32_t width, std::int32_t height, std::int32_t colour_bits,
                           std::int32_t refresh_rate) {
  Operation call("SetScreenMode", {width, height, colour_bits, refresh_rate});
  // A rejected size leaves every stored value as it was. The colour depth and refresh rate are not
  // checked.
  if (width <= 0 || height <= 0) return -1;
  kit::Settings& settings = State().settings;
  settings.screen_width = width;
  settings.screen_height = height;
  settings.colour_bits = colour_bits;
  settings.refresh_rate = refresh_rate;
  return 0;
}

std::int32_t AllowWindowResize(std::int32_t allow) {
  Operation call("AllowWindowResize", {allow});
  State().settings.resizable = allow != 0;
  return 0;
}

std::int32_t ChangeWindowMode(std::int32_t windowed) {
  Operation call("ChangeWindowMode", {windowed});
  State().settings.windowed = windowed != 0;
  return 0;
}

// ---------------------------------------------------------------------------
// Lifetime.
// ---------------------------------------------------------------------------

std::int32_t InitKit() {
  Operation call("InitKit", {});
  KitState& state = State();
  // A second InitKit fails without touching the open window.
  if (state.initialised) return -1;
  Platform& platform = CurrentPlatform();
  // On failure `initialised` stays false, so every later operation except the settings keeps
  // returning -1.
  if (!platform.OpenWindow(RequestFromSettings(state.settings))) return -1;
  state.initialised = true;
  // The back buffer takes the stored screen size. With the front target selected, draws appear at
  // once until the program selects the back target.
  state.drawing.back = kit::Surface(state.settings.screen_width, state.settings.screen_height);
  state.drawing.target = kit::kTargetFront;
  kit::ClearSurface(state.drawing.back);
  // The window may already be gone once opened, so the cleared screen is shown only if it still
  // exists.
  if (!platform.IsWindowGone()) platform.Present(state.drawing.back, false);
  return 0;
}

std::int32_t ProcessMessage() {
  Operation call("ProcessMessage", {});
  KitState& state = State();
  Platform& platform = CurrentPlatform();
  // A -1 here, before InitKit or after the window has closed, is the program's cue to stop
  // looping.
  if (!state.initialised || platform.IsWindowGone()) return -1;
  // At most six waiting events per call; the rest wait for the next call.
  platform.HandleEvents(kMessagesPerCall);
  WaitWhileInactive(platform);
  // Refreshed after the wait, so the reading reflects the keyboard once focus has returned.
  state.keyboard.Refresh(platform);
  // Handling events or waiting may have closed the window, so it is checked again.
  return platform.IsWindowGone() ? -1 : 0;
}

std::int32_t EndKit() {
  Operation call("EndKit", {});
  // Runs whether or not the kit was initialised, and always succeeds. ResetKit closes the window
  // only when one was opened.
  kit::ResetKit();
  return 0;
}

// ---------------------------------------------------------------------------
// Pictures.
// ---------------------------------------------------------------------------

ImageHandle LoadImageFile(const char* file_name) {
  Operation call("LoadImageFile", {}, file_name);
  KitState& state = State();
  // The wait comes after the argument checks, so a refused call never blocks.
  if (!state.initialised || !file_name) return -1;
  WaitWhileInactive(CurrentPlatform());
  kit::Picture picture;
  // Any load error gives -1 and adds nothing. Successful loads take handles 0, 1, 2 and so on.
  if (kit::image::LoadPictureFile(file_name, picture) != kit::image::LoadError::kNone) return -1;
  return state.pictures.Add(std::move(picture));
}

std::int32_t QueryImageSize(ImageHandle image, std::int32_t* width, std::int32_t* height) {
  Operation call("QueryImageSize", {image});
  const kit::Picture* picture = State().pictures.Find(image);
  // On failure `width` and `height` are left untouched. An uninitialised kit holds no pictures, so
  // its handles fail here.
  if (!picture || !width || !height) return -1;
  *width = picture->width;
  *height = picture->height;
  return 0;
}

// ---------------------------------------------------------------------------
// Drawing.
// ---------------------------------------------------------------------------

std::int32_t ShowMouseCursor(std::int32_t show) {
  Operation call("ShowMouseCursor", {show});
  KitState& state = State();
  state.settings.cursor_visible = show != 0;
  Platform& platform = CurrentPlatform();
  // The setting is always stored; InitKit applies it when it opens the window. It is applied at
  // once only while a window exists.
  if (state.initialised && !platform.IsWindowGone()) platform.ShowCursor(show != 0);
  return 0;
}

std::int32_t SelectDrawTarget(std::int32_t target) {
  Operation call("SelectDrawTarget", {target});
  KitState& state = State();
  if (!state.initialised) return -1;
  // An invalid target is refused before any wait.
  if (target != kit::kTargetBack && target != kit::kTargetFront) return -1;
  WaitWhileInactive(CurrentPlatform());
  state.drawing.target = target;
  return 0;
}

std::int32_t ClearScreen() {
  Operation call("ClearScreen", {});
  KitState& state = State();
  if (!state.initialised) return -1;
  Platform& platform = CurrentPlatform();
  WaitWhileInactive(platform);
  // Only the back buffer is cleared, whatever the target. With the back target the result appears
  // at the next PresentFrame.
  kit::ClearSurface(state.drawing.back);
  ShowIfFrontTarget(state, platform);
  return 0;
}

std::int32_t DrawImage(std::int32_t x, std::int32_t y, ImageHandle image,
                       std::int32_t transparency) {
  Operation call("DrawImage", {x, y, image, transparency});
  KitState& state = State();
  // An unknown handle is refused before any wait.
  const kit::Picture* picture = state.pictures.Find(image);
  // This also covers an uninitialised kit, since pictures are added only after InitKit and dropped
  // by EndKit.
  if (!picture) return -1;
  Platform& platform = CurrentPlatform();
  WaitWhileInactive(platform);
  // A nonzero transparency turns on the colour key or alpha blending, depending on the picture's
  // has_alpha.
  kit::DrawPicture(state.drawing.back, *picture, x, y, transparency != 0);
  ShowIfFrontTarget(state, platform);
  return 0;
}

std::int32_t DrawImageStretched(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, ImageHandle image,
                                std::int32_t transparency) {
  Operation call("DrawImageStretched", {left, top, right, bottom, image, transparency});
  KitState& state = State();
  const kit::Picture* picture = state.pictures.Find(image);
  if (!picture) return -1;
  Platform& platform = CurrentPlatform();
  WaitWhileInactive(platform);
  const std::int32_t result = kit::DrawPictureStretched(state.drawing.back, *picture, left, top,
                                                        right, bottom, transparency != 0);
  // The stretched draw's result is passed through, and the front target is shown only when it is
  // 0.
  if (result == 0) ShowIfFrontTarget(state, platform);
  return result;
}

std::int32_t PresentFrame() {
  Operation call("PresentFrame", {});
  KitState& state = State();
  if (!state.initialised) return -1;
  Platform& platform = CurrentPlatform();
  WaitWhileInactive(platform);
  // The wait returns when the window is gone as well as when it is active, so this is checked
  // again.
  if (platform.IsWindowGone()) return -1;
  // Waiting for the refresh paces a program that presents once per loop.
  platform.Present(state.drawing.back, true);
  return 0;
}

// ---------------------------------------------------------------------------
// Input.
// ---------------------------------------------------------------------------

std::int32_t IsKeyDown(std::int32_t key_code) {
  Operation call("IsKeyDown", {key_code});
  KitState& state = State();
  if (!state.initialised) return -1;
  Platform& platform = CurrentPlatform();
  WaitWhileInactive(platform);
  // Many queries within one millisecond share one reading unless the keyboard signals a change.
  state.keyboard.RefreshIfStale(platform);
  return state.keyboard.IsDown(key_code) ? 1 : 0;
}
