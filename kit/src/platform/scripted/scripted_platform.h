// The platform behind kit::testing::UseScriptedPlatform (see script.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/scripted/script.h"
#include "window_proportion.h"

namespace kit::testing {

// Keeps the whole kit-visible state in fields that the script drives: the window, the clock, the
// keys and the log.
class ScriptedPlatform final : public platform::Platform {
 public:
  explicit ScriptedPlatform(const Script& script);

  bool OpenWindow(const platform::WindowRequest& request) override;
  void CloseWindow() override;
  void HandleEvents(int max_events) override;
  void WaitForEvents() override;
  // Active only between OpenWindow and closing, with no Deactivate waits left.
  bool IsActive() const override { return open_ && !gone_ && waits_until_active_ == 0; }
  bool IsWindowGone() const override { return !open_ || gone_; }
  void Present(const Surface& screen, bool wait_for_refresh) override;
  void ShowCursor(bool visible) override { log_.cursor_visible = visible; }
  bool ReadKeys(platform::KeyStates& keys) override;
  bool KeysChanged() override { return keys_changed_; }
  std::uint32_t Milliseconds() override { return clock_ms_; }
  void RecordCall(const platform::KitCall& call) override;

  const Log& log() const { return log_; }
  Log TakeLog() { return std::move(log_); }

 private:
  // Frame n starts after the n-th present, so InitKit's black screen ends frame 0.
  int frame() const { return static_cast<int>(log_.frames.size()); }
  bool HandleOneDueEvent();
  void Apply(const Script::Event& event);
  void KeysOfFrame(platform::KeyStates& keys) const;

  // A copy, re-sorted by frame, that pinned_keys_ points into.
  Script script_;
  Log log_;
  std::size_t next_event_ = 0;  // into script_.events, sorted by frame
  bool open_ = false;
  // Set by a Close, a desktop change or the frame limit; open_ stays true until CloseWindow.
  bool gone_ = false;
  int waits_until_active_ = 0;  // 0: active
  // screen_ is the client at scale 1, which resizes keep the proportion of; client_ is the size
  // now.
  ClientSize screen_;
  ClientSize client_;
  std::uint32_t clock_ms_ = 0;
  int query_in_frame_ = 0;      // IsKeyDown calls since the frame began
  const std::vector<std::int32_t>* pinned_keys_ = nullptr;  // this query's, from KeysAtQuery
  bool keys_changed_ = false;
};

}  // namespace kit::testing
