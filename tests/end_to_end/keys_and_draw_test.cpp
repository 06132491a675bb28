// WinMain on the scripted platform, judged by what it presents: where the
// picture lands, how the keys move, size and step it, and how it is made
// transparent over the background.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <kit/kit.h>

#include "picture_files.h"
#include "platform/scripted/script.h"

namespace {

using kit::Pixel;
using kit::testing::Log;
using kit::testing::Script;

constexpr int kScreenWidth = 670;
constexpr int kScreenHeight = 660;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
// A 640 x 480 picture at the start scale is drawn unscaled with its top left here.
constexpr int kStartLeft = 15;
constexpr int kStartTop = 90;

const char* const kPictureFiles[6] = {"jpg1.jpg", "jpg2.jpg", "png1.png",
                                      "png2.png", "bmp1.bmp", "bmp2.bmp"};

using Colour = std::function<std::uint32_t(int, int)>;  // 0xRRGGBB or 0xAARRGGBB
using Frame = std::vector<Pixel>;

struct Rectangle {
  int left, top, right, bottom;
  bool operator==(const Rectangle&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rectangle& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

constexpr Rectangle kStartRectangle = {15, 90, 655, 570};

Rectangle Moved(int dx, int dy) {
  return {kStartRectangle.left + dx, kStartRectangle.top + dy, kStartRectangle.right + dx,
          kStartRectangle.bottom + dy};
}

struct KeyHold {
  std::int32_t key;
  int from, until;
};

// The keys held, then Esc read down by the test after the last frame's present.
Script ScriptOf(const std::vector<KeyHold>& holds, int frames) {
  Script script;
  for (const KeyHold& hold : holds) script.HoldKey(hold.key, hold.from, hold.until);
  script.HoldKey(DIK_ESCAPE, frames + 1);
  return script;
}

Log RunViewer(const Script& script) {
  kit::testing::ScriptedRun run = kit::testing::UseScriptedPlatform(script);
  EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 1), 0);
  return run.TakeLog();
}

// Never black, red always below 128, no two neighbours alike.
std::uint32_t BackgroundColour(int x, int y) {
  return static_cast<std::uint32_t>(((x * 3 + y) & 0x7F) << 16 | ((y * 5) & 0xFF) << 8 |
                                    ((x * 7) & 0xFF) | 0x010101);
}

// Picture n of the six: red 0x80 + 16 n and up, so the frames tell them
// apart; pure black on a sparse lattice of its own, and near-black pixels
// that must be drawn.
Colour ColourKeyedPicture(int n) {
  return [n](int i, int k) -> std::uint32_t {
    if ((i * 7 + k * 3 + n) % 13 == 0) return 0x000000;
    if ((i + k) % 101 == 0) return 0x010000;
    if ((i + 2 * k) % 103 == 0) return 0x000001;
    return static_cast<std::uint32_t>((0x80 + 16 * n + (i & 15)) << 16 | (k & 0xFF) << 8 |
                                      ((i >> 2) & 0xFF));
  };
}

// Each pixel names its own column and row; never black, red 128 and up.
std::uint32_t CoordinateColour(int i, int k) {
  return 0x800000u | static_cast<std::uint32_t>(i) << 9 | static_cast<std::uint32_t>(k);
}

bool IsCoordinateColour(Pixel p) { return (p & 0x800000u) != 0; }
int ColumnOf(Pixel p) { return static_cast<int>((p >> 9) & 0x3FF); }
int RowOf(Pixel p) { return static_cast<int>(p & 0x1FF); }

Frame FrameOf(const Colour& background) {
  Frame frame(std::size_t{kScreenWidth} * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      frame[std::size_t(y) * kScreenWidth + x] = 0xFF000000u | background(x, y);
    }
  }
  return frame;
}

// The picture unscaled at the start place, its pure black pixels skipped.
Frame UnscaledOver(const Colour& background, const Colour& picture) {
  Frame frame = FrameOf(background);
  for (int k = 0; k < kPictureHeight; ++k) {
    for (int i = 0; i < kPictureWidth; ++i) {
      const std::uint32_t colour = picture(i, k);
      if (colour == 0) continue;
      frame[std::size_t(kStartTop + k) * kScreenWidth + kStartLeft + i] = 0xFF000000u | colour;
    }
  }
  return frame;
}

::testing::AssertionResult SameFrame(const kit::Surface& got, const Frame& expected) {
  if (got.width != kScreenWidth || got.height != kScreenHeight) {
    return ::testing::AssertionFailure() << "frame is " << got.width << " x " << got.height;
  }
  int wrong = 0;
  std::string first;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Pixel want = expected[std::size_t(y) * kScreenWidth + x];
      if (got.Row(y)[x] == want) continue;
      if (wrong++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) is %08X, not %08X", x, y, got.Row(y)[x], want);
        first = text;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first;
}

std::vector<Rectangle> StretchedDrawRectangles(const Log& log) {
  std::vector<Rectangle> rectangles;
  for (const kit::testing::CallRecord& call : log.calls) {
    if (call.operation != "DrawImageStretched") continue;
    EXPECT_EQ(call.args.size(), 6u);
    if (call.args.size() != 6) continue;
    EXPECT_EQ(call.args[5], 1) << "the picture is drawn with transparency";
    rectangles.push_back({call.args[0], call.args[1], call.args[2], call.args[3]});
  }
  return rectangles;
}

int CountCalls(const Log& log, const std::string& operation) {
  int n = 0;
  for (const kit::testing::CallRecord& call : log.calls) n += call.operation == operation;
  return n;
}

TEST(KeysAndDraw, FirstFrameIsTheUnscaledPictureOverTheBackground) {
  e2e::WorkingDirectory directory;
  e2e::WriteBmp24("bg.jpg", kScreenWidth, kScreenHeight, BackgroundColour);
  e2e::WriteBmp24("jpg1.jpg", kPictureWidth, kPictureHeight, ColourKeyedPicture(0));

  const Log log = RunViewer(ScriptOf({}, 1));
  ASSERT_EQ(log.frames.size(), 2u);
  EXPECT_TRUE(SameFrame(log.frames[1], UnscaledOver(BackgroundColour, ColourKeyedPicture(0))));
  EXPECT_EQ(StretchedDrawRectangles(log), std::vector<Rectangle>{kStartRectangle});
}

// A picture that failed to load shows the background alone while it is
// selected; the next one that loaded is drawn in the very frame it is selected.
TEST(KeysAndDraw, AFailedPictureLeavesTheBackgroundAlone) {
  struct Failure {
    const char* what;
    std::function<void()> write_second;
  };
  const Failure failures[] = {
      {"file missing", [] {}},
      {"companion one column narrower",
       [] {
         e2e::WriteBmp24("jpg2.jpg", kPictureWidth, kPictureHeight, ColourKeyedPicture(1));
         e2e::WriteBmp24("jpg2_a.jpg", kPictureWidth - 1, kPictureHeight,
                         [](int, int) { return 0xFFFFFFu; });
       }},
      {"companion one row taller",
       [] {
         e2e::WriteBmp24("jpg2.jpg", kPictureWidth, kPictureHeight, ColourKeyedPicture(1));
         e2e::WriteBmp24("jpg2_a.jpg", kPictureWidth, kPictureHeight + 1,
                         [](int, int) { return 0xFFFFFFu; });
       }},
  };
  const Frame first = UnscaledOver(BackgroundColour, ColourKeyedPicture(0));
  const Frame background_alone = FrameOf(BackgroundColour);
  const Frame third = UnscaledOver(BackgroundColour, ColourKeyedPicture(2));
  // Right pressed in frames 2 and 4: the second picture from frame 3, the third from frame 5.
  const std::vector<const Frame*> expected = {&first, &first, &background_alone,
                                              &background_alone, &third};

  for (const Failure& failure : failures) {
    e2e::WorkingDirectory directory;
    e2e::WriteBmp24("bg.jpg", kScreenWidth, kScreenHeight, BackgroundColour);
    e2e::WriteBmp24("jpg1.jpg", kPictureWidth, kPictureHeight, ColourKeyedPicture(0));
    e2e::WriteBmp24("png1.png", kPictureWidth, kPictureHeight, ColourKeyedPicture(2));
    failure.write_second();

    const Log log = RunViewer(ScriptOf({{DIK_RIGHT, 2, 3}, {DIK_RIGHT, 4, 5}}, 5));
    ASSERT_EQ(log.frames.size(), expected.size() + 1) << failure.what;
    for (std::size_t n = 1; n < log.frames.size(); ++n) {
      EXPECT_TRUE(SameFrame(log.frames[n], *expected[n - 1])) << failure.what << ", frame " << n;
    }
    EXPECT_EQ(CountCalls(log, "QueryImageSize"), 5) << failure.what;
    EXPECT_EQ(StretchedDrawRectangles(log).size(), 3u)
        << failure.what << ": no draw in the two frames of the failed picture";
  }
}

// Which of the six pictures each frame shows, from frame 1 on. The first
// frame steps back from the start counter -1 (clamped to the first picture),
// so a Right press in the first frame alone counts for nothing.
TEST(KeysAndDraw, RightAndLeftStepOncePerPressAndStopAtTheEnds) {
  e2e::WorkingDirectory directory;
  e2e::WriteBmp24("bg.jpg", kScreenWidth, kScreenHeight, BackgroundColour);
  std::vector<Frame> showing;
  for (int n = 0; n < 6; ++n) {
    e2e::WriteBmp24(kPictureFiles[n], kPictureWidth, kPictureHeight, ColourKeyedPicture(n));
    showing.push_back(UnscaledOver(BackgroundColour, ColourKeyedPicture(n)));
  }

  struct Case {
    const char* what;
    std::vector<KeyHold> holds;
    std::vector<int> shown;  // the picture of frames 1, 2, ...
  };
  const Case cases[] = {
      {"Right in frame 2 only", {{DIK_RIGHT, 2, 3}}, {0, 0, 1, 1}},
      {"Right held in frames 2 to 4", {{DIK_RIGHT, 2, 5}}, {0, 0, 0, 0, 1}},
      {"Right in the first frame only", {{DIK_RIGHT, 1, 2}}, {0, 0, 0}},
      {"Right in the first two frames", {{DIK_RIGHT, 1, 3}}, {0, 0, 1}},
      {"Left at the first picture, then Right", {{DIK_LEFT, 2, 3}, {DIK_RIGHT, 4, 5}},
       {0, 0, 0, 0, 1}},
      {"Right, then Left", {{DIK_RIGHT, 2, 3}, {DIK_LEFT, 4, 5}}, {0, 0, 1, 1, 0}},
      {"Right to the last picture and once more, then Left",
       {{DIK_RIGHT, 2, 3},
        {DIK_RIGHT, 4, 5},
        {DIK_RIGHT, 6, 7},
        {DIK_RIGHT, 8, 9},
        {DIK_RIGHT, 10, 11},
        {DIK_RIGHT, 12, 13},
        {DIK_LEFT, 14, 15}},
       {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 4}},
  };
  for (const Case& c : cases) {
    const int frames = static_cast<int>(c.shown.size());
    const Log log = RunViewer(ScriptOf(c.holds, frames));
    ASSERT_EQ(log.frames.size(), c.shown.size() + 1) << c.what;
    for (int n = 1; n <= frames; ++n) {
      EXPECT_TRUE(SameFrame(log.frames[n], showing[c.shown[n - 1]]))
          << c.what << ", frame " << n << " should show picture " << c.shown[n - 1];
    }
  }
}

// The rectangle of every frame's stretched draw, as the kit was called.
TEST(KeysAndDraw, ResetAndMoveKeysPlaceTheRectangle) {
  e2e::WorkingDirectory directory;
  e2e::WriteBmp24("bg.jpg", kScreenWidth, kScreenHeight, BackgroundColour);
  e2e::WriteBmp24("jpg1.jpg", kPictureWidth, kPictureHeight, CoordinateColour);

  struct Case {
    const char* what;
    std::vector<KeyHold> holds;
    std::vector<Rectangle> rectangles;  // of frames 1, 2, ...
  };
  const Rectangle after_backspace = {5, 82, 664, 576};
  const Rectangle after_space = {14, 89, 655, 570};
  const Case cases[] = {
      {"Backspace in frame 2", {{DIK_BACK, 2, 3}},
       {kStartRectangle, after_backspace, after_backspace}},
      {"Space in frame 2", {{DIK_SPACE, 2, 3}}, {kStartRectangle, after_space, after_space}},
      // Against the printed arrows: 6 moves left, 8 moves down; 5 centres.
      {"numeric-pad 6 five frames, 8 three frames, then 5",
       {{DIK_NUMPAD6, 2, 7}, {DIK_NUMPAD8, 7, 10}, {DIK_NUMPAD5, 10, 11}},
       {kStartRectangle, Moved(-4, 0), Moved(-8, 0), Moved(-12, 0), Moved(-16, 0), Moved(-20, 0),
        Moved(-20, 4), Moved(-20, 8), Moved(-20, 12), kStartRectangle, kStartRectangle}},
  };
  for (const Case& c : cases) {
    const Log log = RunViewer(ScriptOf(c.holds, static_cast<int>(c.rectangles.size())));
    EXPECT_EQ(StretchedDrawRectangles(log), c.rectangles) << c.what;
  }
}

// Picture column or row `got` is what the screen column or row `j` of an
// upright extent of `n` may show, for a picture side of `size`: the one under
// the pixel's centre, or either neighbour when the centre falls on a border.
bool SampleMatches(int j, int n, int size, int got) {
  const std::int64_t scaled = (2 * std::int64_t{j} + 1) * size;
  const std::int64_t span = 2 * std::int64_t{n};
  const std::int64_t under = scaled / span;
  return got == under || (scaled % span == 0 && got == under - 1);
}

TEST(KeysAndDraw, BackspaceFrameShowsThePictureStretchedIntoItsRectangle) {
  e2e::WorkingDirectory directory;
  e2e::WriteBmp24("bg.jpg", kScreenWidth, kScreenHeight, BackgroundColour);
  e2e::WriteBmp24("jpg1.jpg", kPictureWidth, kPictureHeight, CoordinateColour);

  const Log log = RunViewer(ScriptOf({{DIK_BACK, 1, 2}}, 1));
  ASSERT_EQ(log.frames.size(), 2u);
  const kit::Surface& frame = log.frames[1];
  const Rectangle r = {5, 82, 664, 576};
  const int columns = r.right - r.left;
  const int rows = r.bottom - r.top;
  int outside_wrong = 0;
  int inside_wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Pixel p = frame.Row(y)[x];
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
        outside_wrong += p != (0xFF000000u | BackgroundColour(x, y));
        continue;
      }
      inside_wrong += !IsCoordinateColour(p) ||
                      !SampleMatches(x - r.left, columns, kPictureWidth, ColumnOf(p)) ||
                      !SampleMatches(y - r.top, rows, kPictureHeight, RowOf(p));
    }
  }
  EXPECT_EQ(outside_wrong, 0) << "pixels outside the rectangle that are not the background";
  EXPECT_EQ(inside_wrong, 0) << "pixels inside that do not show their picture pixel";
  EXPECT_EQ(frame.Row(r.top)[r.left] & 0xFFFFFFu, CoordinateColour(0, 0));
  EXPECT_EQ(frame.Row(r.bottom - 1)[r.right - 1] & 0xFFFFFFu,
            CoordinateColour(kPictureWidth - 1, kPictureHeight - 1));
}

// Screen rows 200 to 299 are pure blue, the rest the usual background.
std::uint32_t BlueBandBackground(int x, int y) {
  return y >= 200 && y < 300 ? 0x0000FFu : BackgroundColour(x, y);
}

// By column, in turn: transparent, opaque (with opaque black), red at
// alpha 128, and a spread of alphas over a spread of colours.
std::uint32_t AlphaPicture(int i, int k) {
  const std::uint32_t pattern =
      static_cast<std::uint32_t>((i * 5) & 0xFF) << 16 | ((k * 3) & 0xFF) << 8 | ((i + k) & 0xFF);
  switch (i % 4) {
    case 0: return pattern | 0x800000u;  // alpha 0 over a colour that would show
    case 1: return 0xFF000000u | (k % 5 == 0 ? 0u : pattern);
    case 2: return 0x80FF0000u;
    default: return static_cast<std::uint32_t>((i * 7 + k * 3) & 0xFF) << 24 | pattern;
  }
}

// Source over, with one step of rounding allowed either way.
bool BlendMatches(Pixel got, std::uint32_t source_argb, std::uint32_t destination_rgb) {
  const std::int64_t alpha = source_argb >> 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::int64_t s = (source_argb >> shift) & 0xFF;
    const std::int64_t d = (destination_rgb >> shift) & 0xFF;
    const std::int64_t g = (got >> shift) & 0xFF;
    if (std::llabs(g * 255 - (s * alpha + d * (255 - alpha))) >= 255) return false;
  }
  return (got >> 24) == 0xFF;
}

TEST(KeysAndDraw, AlphaPictureBlendsOverTheBackground) {
  struct Carrier {
    const char* what;
    std::function<void()> write;
  };
  const Carrier carriers[] = {
      {"raw BGRA",
       [] { e2e::WriteRawBgra("jpg1.jpg", kPictureWidth, kPictureHeight, AlphaPicture); }},
      {"BMP with a grey companion",
       [] {
         e2e::WriteBmp24("jpg1.jpg", kPictureWidth, kPictureHeight,
                         [](int i, int k) { return AlphaPicture(i, k) & 0xFFFFFFu; });
         e2e::WriteBmp24("jpg1_a.jpg", kPictureWidth, kPictureHeight, [](int i, int k) {
           return (AlphaPicture(i, k) >> 24) * 0x010101u;
         });
       }},
  };
  for (const Carrier& carrier : carriers) {
    e2e::WorkingDirectory directory;
    e2e::WriteBmp24("bg.jpg", kScreenWidth, kScreenHeight, BlueBandBackground);
    carrier.write();

    const Log log = RunViewer(ScriptOf({}, 1));
    ASSERT_EQ(log.frames.size(), 2u) << carrier.what;
    const kit::Surface& frame = log.frames[1];
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int i = x - kStartLeft;
        const int k = y - kStartTop;
        const bool covered = i >= 0 && i < kPictureWidth && k >= 0 && k < kPictureHeight;
        const std::uint32_t background = BlueBandBackground(x, y);
        wrong += covered ? !BlendMatches(frame.Row(y)[x], AlphaPicture(i, k), background)
                         : frame.Row(y)[x] != (0xFF000000u | background);
      }
    }
    EXPECT_EQ(wrong, 0) << carrier.what;

    const auto at = [&](int i, int k) { return frame.Row(kStartTop + k)[kStartLeft + i]; };
    EXPECT_EQ(at(0, 50), 0xFF000000u | BlueBandBackground(kStartLeft, kStartTop + 50))
        << carrier.what << ": alpha 0 leaves the background";
    EXPECT_EQ(at(1, 51), 0xFF000000u | AlphaPicture(1, 51)) << carrier.what << ": alpha 255";
    EXPECT_EQ(at(1, 50), kit::MakePixel(0, 0, 0)) << carrier.what << ": opaque black is drawn";
    EXPECT_EQ(at(2, 150), kit::MakePixel(128, 0, 127))
        << carrier.what << ": red at alpha 128 over blue";
  }
}

}  // namespace
