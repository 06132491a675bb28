// WinMain on the scripted platform: the kit calls it makes, the frames it
// presents and its exit code, for scripted keys and window events.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <kit/kit.h>

#include "picture_files.h"
#include "platform/scripted/script.h"

namespace {

using kit::testing::Log;
using kit::testing::Script;

constexpr int kWidth = 670;
constexpr int kHeight = 660;
constexpr kit::Pixel kBlack = kit::MakePixel(0, 0, 0);

// The viewer's run, with the log of its kit kept after the run object ends.
struct ViewerResult {
  int exit_code = 0;
  Log log;
};

ViewerResult RunViewer(const Script& script) {
  kit::testing::ScriptedRun scripted = kit::testing::UseScriptedPlatform(script);
  ViewerResult run;
  run.exit_code = WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
  run.log = scripted.TakeLog();
  return run;
}

// A background that shows every pixel's place: no two neighbours alike.
std::uint32_t BackgroundColour(int x, int y) {
  return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 |
                                    ((x + y) & 0xFF) | 0x010101);
}

const std::vector<std::string> kStartUp = {
    "SetWindowCaption(\"Quorvel\")", "SetLogOutput(0)",
    "SetScreenMode(670, 660, 32, 60)", "AllowWindowResize(1)",
    "ChangeWindowMode(1)",           "InitKit()",
    "ShowMouseCursor(1)",            "SelectDrawTarget(-2)",
    "LoadImageFile(\"bg.jpg\")",     "LoadImageFile(\"jpg1.jpg\")",
    "LoadImageFile(\"jpg2.jpg\")",   "LoadImageFile(\"png1.png\")",
    "LoadImageFile(\"png2.png\")",   "LoadImageFile(\"bmp1.bmp\")",
    "LoadImageFile(\"bmp2.bmp\")",   "ProcessMessage()",
};

int Count(const std::vector<std::string>& names, const std::string& name) {
  int n = 0;
  for (const std::string& each : names) n += each == name;
  return n;
}

bool AllBlack(const kit::Surface& frame) {
  for (kit::Pixel p : frame.pixels) {
    if (p != kBlack) return false;
  }
  return true;
}

TEST(ViewerRun, StartsUpWithTheKitCallsInOrder) {
  e2e::WorkingDirectory directory;
  const ViewerResult run = RunViewer(Script().HoldKey(DIK_ESCAPE, 0));
  const std::vector<std::string> calls = run.log.CallTexts();
  ASSERT_GT(calls.size(), kStartUp.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + kStartUp.size()), kStartUp);
  EXPECT_EQ(calls.back(), "EndKit()");
  EXPECT_EQ(run.log.window.caption, "Quorvel");
  EXPECT_TRUE(run.log.window.resizable);
  EXPECT_TRUE(run.log.window.windowed);
  EXPECT_TRUE(run.log.cursor_visible);
  EXPECT_TRUE(directory.Files().empty()) << "the kit writes no file";
}

TEST(ViewerRun, EndsWithMinusOneAndNoFurtherCallWhenTheKitCannotStart) {
  const Script failing[] = {
      Script().FailWindow(),
      Script().Desktop(640, 480, 32),   // smaller than the screen
      Script().Desktop(1920, 1080, 24),  // three bytes per pixel
      Script().Desktop(1920, 1080, 8),
  };
  const std::vector<std::string> until_init(kStartUp.begin(), kStartUp.begin() + 6);
  for (const Script& script : failing) {
    const ViewerResult run = RunViewer(script);
    EXPECT_EQ(run.exit_code, -1);
    EXPECT_EQ(run.log.CallTexts(), until_init);
    EXPECT_TRUE(run.log.frames.empty());
  }
}

TEST(ViewerRun, RunsOnASixteenBitDesktop) {
  const ViewerResult run = RunViewer(Script().Desktop(1024, 768, 16).HoldKey(DIK_ESCAPE, 0));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.log.frames.size(), 2u);
}

TEST(ViewerRun, EscHeldFromTheStartGivesOneFullFrame) {
  e2e::WorkingDirectory directory;
  const ViewerResult run = RunViewer(Script().HoldKey(DIK_ESCAPE, 0));
  EXPECT_EQ(run.exit_code, 0);
  // InitKit's black screen, then the one frame.
  EXPECT_EQ(run.log.frames.size(), 2u);
  const std::vector<std::string> names = run.log.CallNames();
  EXPECT_EQ(Count(names, "ProcessMessage"), 1);
  EXPECT_EQ(Count(names, "PresentFrame"), 1);
  EXPECT_EQ(Count(names, "EndKit"), 1);
  // The Esc test is the frame's last call, after its present.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(run.log.CallTexts()[names.size() - 2], "IsKeyDown(1)");
  EXPECT_EQ(names[names.size() - 3], "PresentFrame");
}

TEST(ViewerRun, EndsWithZeroWhenTheWindowIsDestroyed) {
  // Each closes the window at the loop head of frame 3, after two frames.
  const Script closing[] = {
      Script().Close(3),
      Script().ChangeDesktop(3, 1920, 1080, 24),
      Script().ChangeDesktop(3, 1920, 1080, 8),
      Script().ChangeDesktop(3, 640, 480, 32),
  };
  for (const Script& script : closing) {
    const ViewerResult run = RunViewer(script);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.log.window_closed);
    EXPECT_EQ(run.log.frames.size(), 3u);
    const std::vector<std::string> names = run.log.CallNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "ProcessMessage");
    EXPECT_EQ(names.back(), "EndKit");
  }
}

TEST(ViewerRun, AnotherDisplayModeKeepsTheViewerRunning) {
  const ViewerResult run = RunViewer(Script().ChangeDesktop(2, 1280, 1024, 16).HoldKey(DIK_ESCAPE, 4));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(run.log.window_closed);
  EXPECT_EQ(run.log.frames.size(), 4u);  // the Esc test of frame 3 reads frame 4
}

TEST(ViewerRun, ClosingWhileTheLoadsAreHeldDrawsNoFrame) {
  // Inactive from the start; the window is closed while the first load waits.
  const ViewerResult run = RunViewer(Script().Deactivate(0, 100).Close(1));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.log.frames.size(), 1u);
  EXPECT_EQ(Count(run.log.CallNames(), "PresentFrame"), 0);
}

// Window events that must change nothing the viewer draws or calls: the same
// frames, the same calls in the same order as the undisturbed run.
TEST(ViewerRun, FocusLossResizeAndExposeChangeNothing) {
  e2e::WorkingDirectory directory;
  e2e::WriteBmp24("bg.jpg", kWidth, kHeight, BackgroundColour);
  e2e::WriteBmp24("jpg1.jpg", 40, 30, [](int x, int y) { return x == y ? 0 : 0xFF8000u; });

  Script base;
  base.HoldKey(DIK_NUMPAD6, 1, 6).HoldKey(DIK_UP, 2, 4).HoldKey(DIK_ESCAPE, 9);
  const ViewerResult undisturbed = RunViewer(base);
  ASSERT_EQ(undisturbed.exit_code, 0);

  struct Variant {
    const char* what;
    Script script;
  };
  const Variant variants[] = {
      {"focus lost in frame 4", Script(base).Deactivate(4, 5)},
      {"focus lost twice", Script(base).Deactivate(2, 1).Deactivate(6, 3)},
      {"resized", Script(base).Resize(3, 1005, 660).Resize(5, 400, 500)},
      {"exposed while held", Script(base).Deactivate(4, 2).Expose(4)},
  };
  for (const Variant& variant : variants) {
    const ViewerResult run = RunViewer(variant.script);
    EXPECT_EQ(run.exit_code, 0) << variant.what;
    EXPECT_EQ(run.log.CallTexts(), undisturbed.log.CallTexts()) << variant.what;
    ASSERT_EQ(run.log.frames.size(), undisturbed.log.frames.size()) << variant.what;
    for (std::size_t i = 0; i < run.log.frames.size(); ++i) {
      EXPECT_TRUE(run.log.frames[i].pixels == undisturbed.log.frames[i].pixels)
          << variant.what << ", frame " << i;
    }
  }
}

TEST(ViewerRun, HoldsWhileInactiveAndAnswersExposes) {
  Script script;
  script.Deactivate(3, 4).HoldKey(DIK_ESCAPE, 5);
  // ProcessMessage handles six events; the seventh arrives during the hold.
  for (int i = 0; i < 6; ++i) script.Expose(3);
  const ViewerResult run = RunViewer(script);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.log.waits, 5);  // one delivered the last expose, four counted down
  EXPECT_EQ(run.log.repaints, 6);
  EXPECT_EQ(run.log.frames.size(), 5u);
}

TEST(ViewerRun, ResizingKeepsTheProportion) {
  const ViewerResult run =
      RunViewer(Script().Resize(2, 1005, 660).Resize(3, 1005, 1000).HoldKey(DIK_ESCAPE, 4));
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::pair<int, int>> expected = {{1005, 990}, {1015, 999}};
  EXPECT_EQ(run.log.client_sizes, expected);
}

TEST(ViewerRun, AMissingPictureShowsTheBackgroundAlone) {
  e2e::WorkingDirectory directory;
  e2e::WriteBmp24("bg.jpg", kWidth, kHeight, BackgroundColour);
  // jpg1.jpg, the first picture shown, is missing.
  const ViewerResult run = RunViewer(Script().HoldKey(DIK_ESCAPE, 3));
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.log.frames.size(), 3u);
  for (std::size_t i = 1; i < run.log.frames.size(); ++i) {
    const kit::Surface& frame = run.log.frames[i];
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const kit::Pixel expected = 0xFF000000u | BackgroundColour(x, y);
        wrong += frame.Row(y)[x] != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << "frame " << i;
  }
}

TEST(ViewerRun, AllSevenMissingGiveBlackFramesAndStillEnd) {
  e2e::WorkingDirectory directory;
  const Script endings[] = {Script().HoldKey(DIK_ESCAPE, 4), Script().Close(4)};
  for (const Script& script : endings) {
    const ViewerResult run = RunViewer(script);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.log.frames.size(), 4u);
    for (const kit::Surface& frame : run.log.frames) EXPECT_TRUE(AllBlack(frame));
  }
}

}  // namespace
