// The scripted platform: the kit running without a display, on a timeline a
// test writes, recording what the kit showed and which operations were
// called. It is a full platform, not a stand-in for the program: the kit's
// own operations, lock, waits, keyboard table and drawing all run unchanged.
//
//   #include "platform/scripted/script.h"
//   using kit::testing::Script;
//
//   Script script;
//   script.HoldKey(DIK_NUMPAD6, 1, 4)   // numpad 6 down in frames 1, 2, 3
//         .HoldKey(DIK_ESCAPE, 5);      // Esc down from frame 5 on
//   kit::testing::ScriptedRun run = kit::testing::UseScriptedPlatform(script);
//   int exit_code = WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
//   const kit::testing::Log& log = run.log();
//   // log.frames[n]: the screen as presented; log.CallNames(): the operations in order
//
// Frames. Frame n is the span after the n-th present, counting every present:
// frame 0 runs until InitKit presents its black screen (log.frames[0]),
// frame 1 until the next present (log.frames[1], a program's first frame),
// and so on. A program that reads the keys at the top of its frame and
// presents at the bottom therefore draws log.frames[n] from the keys of
// frame n; a key test made after its present (as an Esc test at the end of a
// frame) already reads frame n + 1.
//
// Keys. The kit reads the keyboard as it does on a real one: at the end of
// every ProcessMessage, and within IsKeyDown when the clock has moved (the
// scripted clock moves by 16 ms at each present and by 1 ms at each wait) or
// the keyboard has signalled a change. KeysAtQuery pins the reading of one
// IsKeyDown call, for tests of how a program reacts to keys that change
// between two queries of one frame; queries are counted from the frame's
// start, so an Esc test made after a present is query 0 of the next frame.
//
// Window events are delivered in the order they are given (stable by frame),
// one per handled message, at the first event handling in or after their
// frame: ProcessMessage handles up to six, and events of frame 0 arrive while
// InitKit opens the window. While the window is inactive the kit waits; each
// wait delivers the next due event if there is one (a seventh event of the
// frame, say) and otherwise counts down the Deactivate.
//
// Everything is reset when the ScriptedRun is made and when it is destroyed:
// tests in one process do not see each other's kit state. Keep runs short:
// each presented frame is a full copy of the screen (1.8 MB at 670 x 660).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "raster/surface.h"

namespace kit::testing {

inline constexpr int kForever = std::numeric_limits<int>::max();

class Script {
 public:
  // The key `key_code` (a DIK_* code) is down in frames from..until-1.
  Script& HoldKey(std::int32_t key_code, int from_frame, int until_frame = kForever);
  // The `query`-th IsKeyDown call of frame `frame` (0-based, counted from the
  // frame's start) reads exactly `keys_down`; other calls follow HoldKey.
  Script& KeysAtQuery(int frame, int query, std::vector<std::int32_t> keys_down);
  // The keyboard cannot be read in frames from..until-1: the kit keeps its
  // last reading.
  Script& KeyboardUnreadable(int from_frame, int until_frame = kForever);

  // The window loses focus (or is minimised) and is active again after the
  // kit has waited `waits` times (at least 1).
  Script& Deactivate(int frame, int waits);
  // The user closes the window (close box, Alt+F4 or the window manager).
  Script& Close(int frame);
  // The user drags the client area to `width` x `height`; the kit fits it to
  // the screen's proportion (see log.client_sizes).
  Script& Resize(int frame, int width, int height);
  // The window needs repainting (see log.repaints).
  Script& Expose(int frame);
  // The desktop's display mode changes.
  Script& ChangeDesktop(int frame, int width, int height, int bits_per_pixel);

  // The desktop InitKit finds; 1920 x 1080 at 32 bits per pixel unless set.
  Script& Desktop(int width, int height, int bits_per_pixel);
  // The window cannot be made: InitKit fails.
  Script& FailWindow();
  // A safety net for tests whose program never ends: after this many
  // presents the window is closed (log.frame_limit_reached). Default 120.
  Script& FrameLimit(int presents);

  // The script as data, as the scripted platform reads it.
  struct FrameSpan {
    int from, until;
  };
  struct KeySpan {
    std::int32_t key;
    FrameSpan frames;
  };
  struct QueryKeys {
    int frame, query;
    std::vector<std::int32_t> keys;
  };
  enum class EventKind { kDeactivate, kClose, kResize, kExpose, kChangeDesktop };
  struct Event {
    int frame;
    EventKind kind;
    int a = 0, b = 0, c = 0;
  };

  std::vector<KeySpan> key_spans;
  std::vector<QueryKeys> query_keys;
  std::vector<FrameSpan> unreadable;
  std::vector<Event> events;
  int desktop_width = 1920, desktop_height = 1080, desktop_bits = 32;
  bool fail_window = false;
  int frame_limit = 120;
};

// One kit operation as it was called: its name, its integer arguments, and
// its string argument (caption or file name) when it has one.
struct CallRecord {
  std::string operation;
  std::vector<std::int32_t> args;
  bool has_text = false;
  std::string text;
  // "DrawImage(0, 0, 1, 0)", "LoadImageFile(\"bg.jpg\")".
  std::string ToString() const;
};

struct Log {
  std::vector<CallRecord> calls;  // every operation, in the order called
  std::vector<Surface> frames;    // every present; frames[0] is InitKit's
  platform::WindowRequest window;  // what InitKit asked for
  bool window_opened = false;      // InitKit made the window
  bool window_closed = false;      // destroyed before EndKit: by the user, a kit rule or the limit
  bool frame_limit_reached = false;
  bool ended = false;              // EndKit closed the kit
  bool cursor_visible = false;
  std::vector<std::pair<int, int>> client_sizes;  // the client after each Resize
  int repaints = 0;  // exposes answered while the window existed
  int waits = 0;     // waits while inactive

  std::vector<std::string> CallNames() const;
  std::vector<std::string> CallTexts() const;  // ToString of each call
};

class ScriptedPlatform;

// Keeps the scripted platform installed while it lives; the log stays
// readable after the program has ended the kit.
class ScriptedRun {
 public:
  explicit ScriptedRun(const Script& script);
  ~ScriptedRun();
  ScriptedRun(ScriptedRun&&) noexcept;
  ScriptedRun& operator=(ScriptedRun&&) = delete;
  ScriptedRun(const ScriptedRun&) = delete;

  const Log& log() const;
  // Moves the log out, for a test that keeps it beyond the run.
  Log TakeLog();

 private:
  std::unique_ptr<ScriptedPlatform> platform_;
};

// Resets the kit and installs the scripted platform for `script` in place of
// SDL until the returned object is destroyed.
ScriptedRun UseScriptedPlatform(const Script& script);

}  // namespace kit::testing
