/*
 * Runs the kit against a Script instead of a display. The constructor sorts the script's events by
 * frame, and HandleOneDueEvent hands them out one at a time to OpenWindow, HandleEvents and
 * WaitForEvents. The current frame is the number of screens in the log, so each Present moves on
 * the frame, the clock and the IsKeyDown query count together. RecordCall logs every operation
 * and, on each IsKeyDown, picks the pinned reading that ReadKeys then uses in place of the HoldKey
 * spans.
 */
#include "platform/scripted/scripted_platform.h"

#include <algorithm>

#include "desktop_rules.h"

namespace kit::testing {

namespace {

// The scripted clock: a present is one 60 Hz refresh, a wait a millisecond.
constexpr std::uint32_t kMsPerPresent = 16;
constexpr std::uint32_t kMsPerWait = 1;

// Spans are half-open: {1, 4} holds frames 1, 2 and 3 but not 4.
bool InSpan(const Script::FrameSpan& span, int frame) {
  return frame >= span.from && frame < span.until;
}

// Bits are rounded up to whole bytes: 15 gives 2, 24 gives 3, 32 gives 4.
DesktopInfo DesktopFromBits(int width, int height, int bits_per_pixel) {
  return {width, height, (bits_per_pixel + 7) / 8};
}

}  // namespace

ScriptedPlatform::ScriptedPlatform(const Script& script) : script_(script) {
  // A stable sort keeps the given order among events of one frame. HandleOneDueEvent only looks at
  // next_event_, so an unsorted frame-5 event would hold back a frame-2 event behind it.
  std::stable_sort(script_.events.begin(), script_.events.end(),
                   [](const Script::Event& a, const Script::Event& b) { return a.frame < b.frame; });
}

bool ScriptedPlatform::OpenWindow(const platform::WindowRequest& request) {
  // Stored before any failure, so the log shows what InitKit asked for even when the window is
  // refused.
  log_.window = request;
  if (script_.fail_window) return false;
  const DesktopInfo desktop =
      DesktopFromBits(script_.desktop_width, script_.desktop_height, script_.desktop_bits);
  // Only a windowed request is checked against the scripted desktop; full screen skips the check.
  if (request.windowed && !DesktopCanRun(desktop, request.width, request.height)) return false;
  open_ = true;
  gone_ = false;
  screen_ = client_ = {request.width, request.height};
  log_.window_opened = true;
  log_.cursor_visible = request.cursor_visible;
  // No present has happened yet, so frame() is 0 and every frame-0 event is drained here, without
  // the six-per-call limit.
  while (HandleOneDueEvent()) {
  }
  return true;
}

void ScriptedPlatform::CloseWindow() {
  open_ = false;
  // Sets only ended; window_closed is reserved for a window destroyed before EndKit.
  log_.ended = true;
}

void ScriptedPlatform::HandleEvents(int max_events) {
  // Stops at max_events or at the first event not yet due; the rest wait for the next call or a
  // wait.
  for (int i = 0; i < max_events && HandleOneDueEvent(); ++i) {
  }
}

void ScriptedPlatform::WaitForEvents() {
  ++log_.waits;
  clock_ms_ += kMsPerWait;
  // A wait that delivers an event does not count down a Deactivate, so a due event costs that
  // countdown one extra wait.
  if (HandleOneDueEvent()) return;
  if (waits_until_active_ > 0) --waits_until_active_;
}

bool ScriptedPlatform::HandleOneDueEvent() {
  // An event is due once its frame is at or before the current one, so events from earlier frames
  // still arrive late.
  if (next_event_ >= script_.events.size() || script_.events[next_event_].frame > frame()) {
    return false;
  }
  Apply(script_.events[next_event_++]);
  return true;
}

void ScriptedPlatform::Apply(const Script::Event& event) {
  // Events applied after closing are still consumed by next_event_ but change nothing.
  if (IsWindowGone()) return;
  switch (event.kind) {
    case Script::EventKind::kDeactivate:
      // Deactivates add up, and a count of 0 or less counts as one wait.
      waits_until_active_ += std::max(event.a, 1);
      break;
    case Script::EventKind::kClose:
      gone_ = true;
      log_.window_closed = true;
      break;
    case Script::EventKind::kResize:
      if (log_.window.resizable && log_.window.windowed) {
        client_ = FitClientToProportion(screen_, client_, {event.a, event.b});
      }
      // A size is logged for every Resize, unchanged when the window is full screen or not
      // resizable.
      log_.client_sizes.emplace_back(client_.width, client_.height);
      break;
    case Script::EventKind::kExpose:
      ++log_.repaints;
      break;
    case Script::EventKind::kChangeDesktop:
      // A full-screen window ignores desktop changes; a windowed one closes when the new desktop
      // cannot run its scale-1 size.
      if (log_.window.windowed &&
          !DesktopCanRun(DesktopFromBits(event.a, event.b, event.c), screen_.width,
                         screen_.height)) {
        gone_ = true;
        log_.window_closed = true;
      }
      break;
  }
}

void ScriptedPlatform::Present(const Surface& screen, bool) {
  // Presents after closing record nothing and advance neither frame nor clock.
  if (IsWindowGone()) return;
  log_.frames.push_back(screen);
  clock_ms_ += kMsPerPresent;
  query_in_frame_ = 0;
  // A pinned reading ends at the present, and the change is flagged so the kit reads the keyboard
  // again.
  if (pinned_keys_) {
    pinned_keys_ = nullptr;
    keys_changed_ = true;
  }
  // frame() already counts this present, so with the limit at 120 the 120th present (frames[119])
  // closes the window.
  if (frame() >= script_.frame_limit) {
    gone_ = true;
    log_.window_closed = true;
    log_.frame_limit_reached = true;
  }
}

void ScriptedPlatform::KeysOfFrame(platform::KeyStates& keys) const {
  for (const Script::KeySpan& span : script_.key_spans) {
    // Only the low eight bits of a key code index the table.
    if (InSpan(span.frames, frame())) keys[static_cast<std::uint32_t>(span.key) & 0xFFu] = true;
  }
}

bool ScriptedPlatform::ReadKeys(platform::KeyStates& keys) {
  keys_changed_ = false;
  for (const Script::FrameSpan& span : script_.unreadable) {
    // Returning false leaves `keys` untouched, so the caller keeps its last reading.
    if (InSpan(span, frame())) return false;
  }
  keys.fill(false);
  if (pinned_keys_) {
    for (std::int32_t key : *pinned_keys_) keys[static_cast<std::uint32_t>(key) & 0xFFu] = true;
  } else {
    KeysOfFrame(keys);
  }
  return true;
}

void ScriptedPlatform::RecordCall(const platform::KitCall& call) {
  CallRecord record;
  record.operation = std::string(call.operation);
  record.args.assign(call.args.begin(), call.args.end());
  // has_text tells a null caption from an empty one.
  record.has_text = call.text != nullptr;
  if (call.text) record.text = call.text;
  log_.calls.push_back(std::move(record));

  if (call.operation != "IsKeyDown") return;
  const int query = query_in_frame_++;
  const std::vector<std::int32_t>* pinned = nullptr;
  for (const Script::QueryKeys& entry : script_.query_keys) {
    // With duplicate entries for one query, the last one wins.
    if (entry.frame == frame() && entry.query == query) pinned = &entry.keys;
  }
  // Entering or leaving a pinned reading is a change the keyboard signals,
  // so that the kit reads it whatever the clock says.
  if (pinned || pinned_keys_) keys_changed_ = true;
  // Points into script_, the platform's own copy; an unpinned query sets it back to null, so the
  // next read follows HoldKey again.
  pinned_keys_ = pinned;
}

}  // namespace kit::testing
