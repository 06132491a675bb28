// The kit's operations on the scripted platform, called directly.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <kit/kit.h>

#include "platform/scripted/script.h"

namespace {

using kit::testing::Script;
using kit::testing::ScriptedRun;
using kit::testing::UseScriptedPlatform;

// A 2 x 1 picture in the kit's raw BGRA format, written to a temporary file.
std::string WriteTinyPicture() {
  // The process id in the name keeps test processes running at the same time from sharing one
  // file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kit_ops_" + std::to_string(::getpid()) + ".bgra");
  // The tag comes first, then the depth word written byte by byte as 0x08080808 (8 bits a channel,
  // as in the 8-bit BGRA sample built with ByteBuilder). Width 2 and height 1 follow as
  // little-endian 32-bit words, then two pixels of four bytes each.
  const std::uint8_t bytes[] = {'B', 'G', 'R', 'A', 8, 8, 8, 8, 2, 0, 0, 0, 1, 0, 0, 0,
                                0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0xFF};
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // If the file cannot be created, the path is still returned, and the loads that expect success
  // then fail.
  if (file) {
    std::fwrite(bytes, 1, sizeof bytes, file);
    std::fclose(file);
  }
  return path.string();
}

// Screen mode and windowed mode are set before InitKit. Settings given before InitKit reach the
// window, and EndKit clears them, so each start sets them again.
std::int32_t StartKit() {
  SetScreenMode(670, 660, 32, 60);
  ChangeWindowMode(1);
  return InitKit();
}

// After one load, only handle 0 is held. This list has its neighbours, negatives, and both ends of
// int32.
const std::int32_t kHandlesNotHeld[] = {-1, 1, 2, -2, -4, INT_MIN, INT_MAX};

// Each image operation must return -1, and QueryImageSize must leave its outputs alone. The
// sentinels 123 and 456 reveal any write.
void ExpectRefused(std::int32_t handle) {
  EXPECT_EQ(DrawImage(0, 0, handle, 0), -1) << handle;
  EXPECT_EQ(DrawImageStretched(0, 0, 10, 10, handle, 1), -1) << handle;
  std::int32_t width = 123, height = 456;
  EXPECT_EQ(QueryImageSize(handle, &width, &height), -1) << handle;
  EXPECT_EQ(width, 123) << handle;
  EXPECT_EQ(height, 456) << handle;
}

TEST(KitOperations, RefuseEveryHandleTheKitDoesNotHold) {
  const std::string picture = WriteTinyPicture();
  ScriptedRun run = UseScriptedPlatform(Script());

  ExpectRefused(0);  // before InitKit nothing is held
  EXPECT_EQ(LoadImageFile(picture.c_str()), -1);

  ASSERT_EQ(StartKit(), 0);
  ASSERT_EQ(LoadImageFile(picture.c_str()), 0);
  for (std::int32_t handle : kHandlesNotHeld) ExpectRefused(handle);

  std::int32_t width = 0, height = 0;
  EXPECT_EQ(QueryImageSize(0, &width, &height), 0);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(DrawImage(0, 0, 0, 0), 0);
  // A width of 0 (left and right both 0) is refused even though handle 0 is held.
  EXPECT_EQ(DrawImageStretched(0, 0, 0, 10, 0, 1), -1);  // empty rectangle

  EXPECT_EQ(EndKit(), 0);
  ExpectRefused(0);  // EndKit released it
  std::remove(picture.c_str());
}

// The window is inactive for four waits. A refused handle returns before any wait, while
// ClearScreen waits all four out before it clears.
TEST(KitOperations, RefuseUnknownHandlesWithoutWaitingForAnInactiveWindow) {
  ScriptedRun run = UseScriptedPlatform(Script().Deactivate(0, 4));
  ASSERT_EQ(StartKit(), 0);
  ExpectRefused(-1);
  EXPECT_EQ(run.log().waits, 0);
  EXPECT_EQ(ClearScreen(), 0);  // a waiting operation holds until active
  EXPECT_EQ(run.log().waits, 4);
  EndKit();
}

TEST(KitOperations, WaitOnlyWhereTheProgramMustHoldWhileInactive) {
  // The window is inactive for three waits from the moment InitKit returns.
  const std::string picture = WriteTinyPicture();
  // result is the expected return value. waits is the number of waits the script has logged by the
  // time the call returns.
  struct Case {
    const char* what;
    std::function<std::int32_t()> call;
    std::int32_t result;
    int waits;
  };
  std::int32_t width = 0, height = 0;
  const Case cases[] = {
      {"SelectDrawTarget", [] { return SelectDrawTarget(DRAW_TARGET_BACK); }, 0, 3},
      {"ClearScreen", [] { return ClearScreen(); }, 0, 3},
      {"PresentFrame", [] { return PresentFrame(); }, 0, 3},
      {"IsKeyDown", [] { return IsKeyDown(DIK_ESCAPE); }, 0, 3},
      {"LoadImageFile", [&] { return LoadImageFile(picture.c_str()); }, 0, 3},
      {"ProcessMessage", [] { return ProcessMessage(); }, 0, 3},
      {"QueryImageSize", [&] { return QueryImageSize(-1, &width, &height); }, -1, 0},
      {"ShowMouseCursor", [] { return ShowMouseCursor(1); }, 0, 0},
      {"SelectDrawTarget of no target", [] { return SelectDrawTarget(-3); }, -1, 0},
      {"EndKit", [] { return EndKit(); }, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh script and a fresh start, so its waits count from zero.
    ScriptedRun run = UseScriptedPlatform(Script().Deactivate(0, 3));
    ASSERT_EQ(StartKit(), 0) << c.what;
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(run.log().waits, c.waits) << c.what;
  }
  std::remove(picture.c_str());
}

TEST(KitOperations, ProcessMessageAndKeysHoldWhileInactive) {
  // Space is held from the start, and the window goes inactive for three waits after that.
  // ProcessMessage waits them out, and the keyboard read after it still shows Space down.
  ScriptedRun run = UseScriptedPlatform(Script().HoldKey(DIK_SPACE, 0).Deactivate(1, 3));
  ASSERT_EQ(StartKit(), 0);
  EXPECT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(run.log().waits, 3);
  EXPECT_EQ(IsKeyDown(DIK_SPACE), 1);
  EndKit();
}

TEST(KitOperations, IsKeyDownUsesOnlyTheLowByteOfTheCode) {
  ScriptedRun run = UseScriptedPlatform(Script().HoldKey(DIK_ESCAPE, 0));
  EXPECT_EQ(IsKeyDown(DIK_ESCAPE), -1);  // no kit yet
  ASSERT_EQ(StartKit(), 0);
  ASSERT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(IsKeyDown(DIK_ESCAPE), 1);
  // Only the low byte picks the key. DIK_ESCAPE + 0x100 and -255 (whose low byte is also 0x01)
  // both read as Escape, while INT_MIN, with a low byte of 0x00, reads as up.
  EXPECT_EQ(IsKeyDown(DIK_ESCAPE + 0x100), 1);
  EXPECT_EQ(IsKeyDown(-255), 1);  // 0xFFFFFF01
  EXPECT_EQ(IsKeyDown(INT_MIN), 0);
  EXPECT_EQ(IsKeyDown(DIK_SPACE), 0);
  EndKit();
}

TEST(KitOperations, KeepTheLastReadingWhileTheKeyboardCannotBeRead) {
  // Esc is released in frame 2, but frame 2's keyboard cannot be read.
  ScriptedRun run =
      UseScriptedPlatform(Script().HoldKey(DIK_ESCAPE, 0, 2).KeyboardUnreadable(2, 3));
  ASSERT_EQ(StartKit(), 0);
  ASSERT_EQ(ProcessMessage(), 0);  // frame 1
  EXPECT_EQ(IsKeyDown(DIK_ESCAPE), 1);
  PresentFrame();
  ASSERT_EQ(ProcessMessage(), 0);  // frame 2
  // Frame 2's keyboard cannot be read, so the kit keeps frame 1's reading. Escape therefore still
  // shows down, although it was released.
  EXPECT_EQ(IsKeyDown(DIK_ESCAPE), 1);
  PresentFrame();
  ASSERT_EQ(ProcessMessage(), 0);  // frame 3
  // Frame 3's keyboard can be read again, and it shows the release.
  EXPECT_EQ(IsKeyDown(DIK_ESCAPE), 0);
  EndKit();
}

TEST(KitOperations, ReadTheKeyboardAgainWhenItSignalsAChange) {
  // The clock does not move between these queries; the pinned query's
  // keyboard signals, so the kit reads it, and reads again after it.
  ScriptedRun run = UseScriptedPlatform(Script().KeysAtQuery(1, 1, {DIK_LSHIFT}));
  ASSERT_EQ(StartKit(), 0);
  ASSERT_EQ(ProcessMessage(), 0);
  // Three readings with the clock standing still give 0, 1, 0. Only the reading at the pinned
  // query sees Shift, and the next reading goes back to the keyboard instead of reusing that one.
  EXPECT_EQ(IsKeyDown(DIK_LSHIFT), 0);
  EXPECT_EQ(IsKeyDown(DIK_LSHIFT), 1);
  EXPECT_EQ(IsKeyDown(DIK_LSHIFT), 0);
  EndKit();
}

TEST(KitOperations, DrawingIntoTheFrontTargetShowsAtOnce) {
  ScriptedRun run = UseScriptedPlatform(Script());
  EXPECT_EQ(SelectDrawTarget(DRAW_TARGET_BACK), -1);  // no kit yet
  ASSERT_EQ(StartKit(), 0);
  const kit::testing::Log& log = run.log();
  ASSERT_EQ(log.frames.size(), 1u);  // InitKit's black screen
  EXPECT_EQ(ClearScreen(), 0);       // InitKit leaves the front target selected
  EXPECT_EQ(log.frames.size(), 2u);
  EXPECT_EQ(SelectDrawTarget(-3), -1);
  EXPECT_EQ(SelectDrawTarget(DRAW_TARGET_BACK), 0);
  EXPECT_EQ(ClearScreen(), 0);
  // On the back target, a clear logs no frame; the frame appears only when PresentFrame runs.
  EXPECT_EQ(log.frames.size(), 2u);
  EXPECT_EQ(PresentFrame(), 0);
  EXPECT_EQ(log.frames.size(), 3u);
  EndKit();
}

TEST(KitOperations, SettingsReachTheWindowAndEndKitResetsThem) {
  ScriptedRun run = UseScriptedPlatform(Script());
  // The caption has 300 characters, of which the window receives the first 255.
  const std::string long_caption(300, 'q');
  SetWindowCaption(long_caption.c_str());
  AllowWindowResize(1);
  ShowMouseCursor(1);
  ASSERT_EQ(StartKit(), 0);
  EXPECT_EQ(InitKit(), -1);  // already running
  EXPECT_EQ(run.log().window.caption, std::string(255, 'q'));
  EXPECT_TRUE(run.log().window.resizable);
  EXPECT_TRUE(run.log().window.windowed);
  EXPECT_TRUE(run.log().cursor_visible);
  EXPECT_EQ(run.log().window.width, 670);

  EndKit();
  // InitKit is called directly here, without StartKit's settings, so the reset shows: the caption
  // is empty, and the window is neither resizable nor windowed.
  EXPECT_EQ(InitKit(), 0);  // the kit starts again, with the default settings
  EXPECT_EQ(run.log().window.caption, "");
  EXPECT_FALSE(run.log().window.resizable);
  EXPECT_FALSE(run.log().window.windowed);
  EndKit();
}

}  // namespace
