/*
 * Builds test scripts by appending key spans, per-query key sets, unreadable spans and
 * frame-tagged window events. Each builder returns the script so calls can be chained, and events
 * keep the order they were added in. Also formats recorded calls. ScriptedRun installs a
 * ScriptedPlatform under the kit's lock, resetting the kit before installing it and again before
 * restoring SDL.
 */
#include "platform/scripted/script.h"

#include <utility>

#include "kit_lock.h"
#include "kit_state.h"
#include "platform/scripted/scripted_platform.h"

namespace kit::testing {

Script& Script::HoldKey(std::int32_t key_code, int from_frame, int until_frame) {
  key_spans.push_back({key_code, {from_frame, until_frame}});
  return *this;
}

Script& Script::KeysAtQuery(int frame, int query, std::vector<std::int32_t> keys_down) {
  query_keys.push_back({frame, query, std::move(keys_down)});
  return *this;
}

Script& Script::KeyboardUnreadable(int from_frame, int until_frame) {
  unreadable.push_back({from_frame, until_frame});
  return *this;
}

Script& Script::Deactivate(int frame, int waits) {
  // `waits` is stored with the event, beside its frame.
  events.push_back({frame, EventKind::kDeactivate, waits});
  return *this;
}

Script& Script::Close(int frame) {
  events.push_back({frame, EventKind::kClose});
  return *this;
}

Script& Script::Resize(int frame, int width, int height) {
  events.push_back({frame, EventKind::kResize, width, height});
  return *this;
}

Script& Script::Expose(int frame) {
  events.push_back({frame, EventKind::kExpose});
  return *this;
}

Script& Script::ChangeDesktop(int frame, int width, int height, int bits_per_pixel) {
  events.push_back({frame, EventKind::kChangeDesktop, width, height, bits_per_pixel});
  return *this;
}

// Replaces any earlier desktop; unlike the events, only the last call counts.
Script& Script::Desktop(int width, int height, int bits_per_pixel) {
  desktop_width = width;
  desktop_height = height;
  desktop_bits = bits_per_pixel;
  return *this;
}

Script& Script::FailWindow() {
  fail_window = true;
  return *this;
}

Script& Script::FrameLimit(int presents) {
  frame_limit = presents;
  return *this;
}

// The text comes first, quoted without escaping, then the numbers. For example, a call with text
// "hi" gives SetWindowCaption("hi"), and DrawImage with 1, 2, 0, 1 gives DrawImage(1, 2, 0, 1).
std::string CallRecord::ToString() const {
  std::string text_form = operation + "(";
  bool first = true;
  if (has_text) {
    text_form += "\"" + text + "\"";
    first = false;
  }
  for (std::int32_t arg : args) {
    if (!first) text_form += ", ";
    text_form += std::to_string(arg);
    first = false;
  }
  return text_form + ")";
}

std::vector<std::string> Log::CallNames() const {
  std::vector<std::string> names;
  names.reserve(calls.size());
  for (const CallRecord& call : calls) names.push_back(call.operation);
  return names;
}

std::vector<std::string> Log::CallTexts() const {
  std::vector<std::string> texts;
  texts.reserve(calls.size());
  for (const CallRecord& call : calls) texts.push_back(call.ToString());
  return texts;
}

ScriptedRun::ScriptedRun(const Script& script)
    : platform_(std::make_unique<ScriptedPlatform>(script)) {
  // Holding the lock means no kit operation runs between the reset and the install. The reset
  // leaves the kit uninitialised, which InstallPlatform requires.
  KitLockGuard guard(TheKitLock());
  ResetKit();
  platform::InstallPlatform(platform_.get());
}

// A moved-from run has a null platform, so its destructor returns at once and only the last owner
// resets the kit.
ScriptedRun::ScriptedRun(ScriptedRun&&) noexcept = default;

ScriptedRun::~ScriptedRun() {
  if (!platform_) return;
  KitLockGuard guard(TheKitLock());
  // The reset closes any window through the scripted platform while it is still installed, before
  // SDL is restored.
  ResetKit();
  platform::InstallPlatform(nullptr);
}

const Log& ScriptedRun::log() const { return platform_->log(); }

Log ScriptedRun::TakeLog() { return platform_->TakeLog(); }

// Returned by value, so the caller's run owns the platform until it is destroyed.
ScriptedRun UseScriptedPlatform(const Script& script) { return ScriptedRun(script); }

}  // namespace kit::testing
