/*
 * Drives HandleKeys one frame at a time through the fake kit and checks the fields it leaves.
 * These cover the stepping counter and picture index, the offsets, grows and scale changed by held
 * keys, the exact order of keyboard queries, and answers that change between queries of one frame.
 * Floats are compared by bit pattern through Bits, so a step done in another precision or order
 * fails. The query logs show that an idle frame asks 14 times: the five pad keys, left Shift,
 * Space, Backspace, Up, Down, then Right, Left, Right, Left.
 */
#include "key_handling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fake_kit.h"
#include "start_state.h"

namespace {

using Keys = std::vector<std::int32_t>;

const Keys kNone = {};
const Keys kR = {DIK_RIGHT};
const Keys kL = {DIK_LEFT};
const Keys kRL = {DIK_RIGHT, DIK_LEFT};
const Keys kRS = {DIK_RIGHT, DIK_LSHIFT};

class KeyHandling : public ::testing::Test {
 protected:
  void SetUp() override { fake_kit::Reset(); }

  static void RunFrame(ViewerState& state, const Keys& keys) {
    fake_kit::SetKeysDown(keys);
    HandleKeys(state);
  }

  // What the main loop does to the index after the key handling.
  static void Clamp(ViewerState& state) {
    // These bounds are this test's model of the loop. HandleKeys itself is expected to leave the
    // index at 6 or -1, as the last two sequences show.
    if (state.imageIndex > 5) state.imageIndex = 5;
    if (state.imageIndex < 0) state.imageIndex = 0;
  }
};

// A stepCounter of 0 is the idle value. StartState holds -1, which the first-frame sequences
// exercise.
ViewerState IdleAt(std::int32_t index) {
  ViewerState state = StartState();
  state.stepCounter = 0;
  state.imageIndex = index;
  return state;
}

TEST_F(KeyHandling, WorkedSteppingSequences) {
  struct Frame {
    Keys keys;
    std::int32_t stepCounter, imageIndex;  // as the key handling leaves them
  };
  struct Sequence {
    std::string name;
    ViewerState start;
    std::vector<Frame> frames;
  };
  // Each held frame adds one to the counter and leaves the index alone. The index moves only in
  // the release frame, which also sets the counter back to 0.
  std::vector<Frame> rightHeld;
  for (int n = 1; n <= 7; ++n) rightHeld.push_back({kR, n, 2});
  rightHeld.push_back({kNone, 0, 3});

  // The expectations follow from the query order. At the first Right query, Right adds 1 and Left
  // subtracts 1, unless left Shift is answering other than 0. At the second Right query, a counter
  // above 0 steps the index up and is zeroed once Right is up or Shift is down, and the second
  // Left query mirrors this below 0. Example: with counter 2 and only Left held, 2 - 1 = 1 and
  // Right is up, so the index becomes 3. From counter 1, Left makes 0 and nothing steps.
  const Sequence sequences[] = {
      {"one Right press", IdleAt(2), {{kR, 1, 2}, {kNone, 0, 3}}},
      {"Right held for seven frames", IdleAt(2), rightHeld},
      {"left Shift during a Right hold",
       IdleAt(0),
       {{kR, 1, 0}, {kR, 2, 0}, {kRS, 0, 1}, {kRS, 0, 1}, {kR, 1, 1}, {kNone, 0, 2}}},
      {"Right and Left together", IdleAt(2), {{kRL, 0, 2}, {kNone, 0, 2}}},
      {"Right two frames, both, Right released first",
       IdleAt(2),
       {{kR, 1, 2}, {kR, 2, 2}, {kRL, 2, 2}, {kL, 0, 3}, {kL, -1, 3}, {kL, -2, 3},
        {kNone, 0, 2}}},
      {"Right one frame, both, Right released first",
       IdleAt(2),
       {{kR, 1, 2}, {kRL, 1, 2}, {kL, 0, 2}, {kL, -1, 2}, {kNone, 0, 1}}},
      {"Left three frames, then Right as Left is released",
       IdleAt(2),
       {{kL, -1, 2}, {kL, -2, 2}, {kL, -3, 2}, {kR, 0, 1}, {kR, 1, 1}, {kNone, 0, 2}}},
      {"Left one frame, then Right", IdleAt(2),
       {{kL, -1, 2}, {kR, 0, 2}, {kR, 1, 2}, {kNone, 0, 3}}},
      {"first frame with no arrow", StartState(), {{kNone, 0, -1}}},
      {"Right in the first frame only", StartState(), {{kR, 0, 0}, {kNone, 0, 0}}},
      {"Right in the first two frames", StartState(), {{kR, 0, 0}, {kR, 1, 0}, {kNone, 0, 1}}},
      {"Right press at the last picture", IdleAt(5), {{kR, 1, 5}, {kNone, 0, 6}}},
      {"Left press at the first picture", IdleAt(0), {{kL, -1, 0}, {kNone, 0, -1}}},
  };
  for (const Sequence& sequence : sequences) {
    ViewerState state = sequence.start;
    for (std::size_t i = 0; i < sequence.frames.size(); ++i) {
      SCOPED_TRACE(sequence.name + ", frame " + std::to_string(i + 1));
      const Frame& frame = sequence.frames[i];
      RunFrame(state, frame.keys);
      EXPECT_EQ(state.stepCounter, frame.stepCounter);
      EXPECT_EQ(state.imageIndex, frame.imageIndex);
      // Clamped after the checks, as the loop does, so the next frame starts from an index in
      // range.
      Clamp(state);
    }
  }
}

// Keys held for whole frames from the start state, and the five fields they
// change, compared by bit pattern.
TEST_F(KeyHandling, HeldKeysChangeTheirFieldsExactly) {
  struct Case {
    std::string name;
    std::vector<Keys> frames;
    std::int32_t offsetX, offsetY;
    float growX, growY, scale;
  };
  const auto repeat = [](const Keys& keys, int n) { return std::vector<Keys>(n, keys); };
  const float start = 0.003f;
  // From these cases: each pad key moves its offset by 4, and Up or Down changes scale by 0.03.
  // Left Shift with an arrow changes that axis's grow by 2.1 instead. Space sets both grows to
  // 0.003, and Backspace does too while also setting scale to 0.03 and the offsets to 0. Up with
  // Down gives 0.0029999998 rather than 0.003, because each sum rounds to float.
  const Case cases[] = {
      {"numeric-pad 8 for 10 frames moves down", repeat({DIK_NUMPAD8}, 10), 0, 40, 0, 0, start},
      {"numeric-pad 2 moves up", {{DIK_NUMPAD2}}, 0, -4, 0, 0, start},
      {"numeric-pad 6 moves left", {{DIK_NUMPAD6}}, -4, 0, 0, 0, start},
      {"numeric-pad 4 moves right", {{DIK_NUMPAD4}}, 4, 0, 0, 0, start},
      {"opposite pad keys cancel",
       {{DIK_NUMPAD8, DIK_NUMPAD2, DIK_NUMPAD6, DIK_NUMPAD4}}, 0, 0, 0, 0, start},
      {"numeric-pad 5 centres after the moves of its frame",
       {{DIK_NUMPAD6}, {DIK_NUMPAD2}, {DIK_NUMPAD5, DIK_NUMPAD4, DIK_NUMPAD8}}, 0, 0, 0, 0, start},
      {"Up for 10 frames", repeat({DIK_UP}, 10), 0, 0, 0, 0, 0.3030000030994415283203125f},
      {"Up with right Shift acts as Up alone", {{DIK_UP, DIK_RSHIFT}}, 0, 0, 0, 0,
       0.032999999821186065673828125f},
      {"Ctrl, Alt and right Shift alone change nothing",
       {{DIK_LCONTROL, DIK_RCONTROL, DIK_LMENU, DIK_RMENU, DIK_RSHIFT}}, 0, 0, 0, 0, start},
      {"left Shift with Up grows, scale stays", {{DIK_LSHIFT, DIK_UP}}, 0, 0, 0,
       2.099999904632568359375f, start},
      {"left Shift with Down", {{DIK_LSHIFT, DIK_DOWN}}, 0, 0, 0, -2.099999904632568359375f,
       start},
      {"left Shift with Right, 1 frame", {{DIK_LSHIFT, DIK_RIGHT}}, 0, 0,
       2.099999904632568359375f, 0, start},
      {"left Shift with Right, 10 frames", repeat({DIK_LSHIFT, DIK_RIGHT}, 10), 0, 0,
       21.0000019073486328125f, 0, start},
      {"left Shift with Left", {{DIK_LSHIFT, DIK_LEFT}}, 0, 0, -2.099999904632568359375f, 0,
       start},
      {"Shift+Right then Shift+Left almost cancel",
       {{DIK_LSHIFT, DIK_RIGHT}, {DIK_LSHIFT, DIK_LEFT}}, 0, 0, -9.536743306171047e-08f, 0,
       start},
      {"Space", {{DIK_SPACE}}, 0, 0, 0.003f, 0.003f, start},
      {"Backspace after moves", {{DIK_NUMPAD6}, {DIK_NUMPAD8}, {DIK_BACK}}, 0, 0, 0.003f,
       0.003f, 0.03f},
      {"Backspace with Up", {{DIK_BACK, DIK_UP}}, 0, 0, 0.003f, 0.003f,
       0.0599999986588954925537109375f},
      {"Backspace with Down", {{DIK_BACK, DIK_DOWN}}, 0, 0, 0.003f, 0.003f,
       -6.705522803684971e-10f},
      {"Backspace, then Down", {{DIK_BACK}, {DIK_DOWN}}, 0, 0, 0.003f, 0.003f,
       -6.705522803684971e-10f},
      {"Up with Down, 1 frame", {{DIK_UP, DIK_DOWN}}, 0, 0, 0, 0, 0.0029999997932463884f},
      {"Up with Down, 5 frames", repeat({DIK_UP, DIK_DOWN}, 5), 0, 0, 0, 0,
       0.0029999997932463884f},
      {"left Shift, Up and Down, 1 frame", {{DIK_LSHIFT, DIK_UP, DIK_DOWN}}, 0, 0, 0,
       -9.536743306171047e-08f, start},
      {"left Shift, Up and Down, 5 frames", repeat({DIK_LSHIFT, DIK_UP, DIK_DOWN}, 5), 0, 0, 0,
       -9.536743306171047e-08f, start},
      {"Space, then left Shift with Down", {{DIK_SPACE}, {DIK_LSHIFT, DIK_DOWN}}, 0, 0, 0.003f,
       -2.0969998836517333984375f, start},
      {"Backspace beats numeric-pad 8", {{DIK_BACK, DIK_NUMPAD8}}, 0, 0, 0.003f, 0.003f, 0.03f},
      {"Space beats left Shift with Up", {{DIK_LSHIFT, DIK_UP, DIK_SPACE}}, 0, 0, 0.003f, 0.003f,
       start},
  };
  // Space and Backspace are asked after the pad keys and the left Shift grow tests. That is why
  // they win over a move or a grow made in the same frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerState state = StartState();
    for (const Keys& keys : c.frames) RunFrame(state, keys);
    EXPECT_EQ(state.offsetX, c.offsetX);
    EXPECT_EQ(state.offsetY, c.offsetY);
    EXPECT_EQ(Bits(state.growX), Bits(c.growX)) << state.growX;
    EXPECT_EQ(Bits(state.growY), Bits(c.growY)) << state.growY;
    EXPECT_EQ(Bits(state.scale), Bits(c.scale)) << state.scale;
  }
}

TEST_F(KeyHandling, ResetsStoreTheirSinglePrecisionConstants) {
  // One Backspace frame, with the three fields compared against fixed bit patterns, so only the
  // exact single-precision constants pass.
  ViewerState state = StartState();
  RunFrame(state, {DIK_BACK});
  EXPECT_EQ(Bits(state.scale), 0x3CF5C28Fu);
  EXPECT_EQ(Bits(state.growX), 0x3B449BA6u);
  EXPECT_EQ(Bits(state.growY), 0x3B449BA6u);
}

// A float stops changing once one step is less than half the spacing of
// the floats around it.
TEST_F(KeyHandling, VeryLongHoldsStopAtTheFloatLimits) {
  struct Case {
    std::string name;
    float ViewerState::*field;
    float from;
    Keys keys;
    float limit;
  };
  // Float spacing is 4 just below 2^26 and 8 from there on. A 2.1 step is more than half of 4 and
  // rounds up by 4, so 2^26 - 40 reaches 2^26 in 10 frames. After that, 2.1 is less than half of 8
  // and the sum rounds back.
  const float grow = 67108864.0f;  // 2^26
  // For scale the spacing is 1/32 below 2^19 and 1/16 from there on. Each 0.03 step rounds up to
  // 1/32, so 2^19 - 1 reaches 2^19 in 32 frames, well within the 100 run.
  const float scale = 524288.0f;   // 2^19
  const Case cases[] = {
      {"growX up", &ViewerState::growX, grow - 40, {DIK_LSHIFT, DIK_RIGHT}, grow},
      {"growX down", &ViewerState::growX, -grow + 40, {DIK_LSHIFT, DIK_LEFT}, -grow},
      {"growY up", &ViewerState::growY, grow - 40, {DIK_LSHIFT, DIK_UP}, grow},
      {"growY down", &ViewerState::growY, -grow + 40, {DIK_LSHIFT, DIK_DOWN}, -grow},
      {"scale up", &ViewerState::scale, scale - 1, {DIK_UP}, scale},
      {"scale down", &ViewerState::scale, -scale + 1, {DIK_DOWN}, -scale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerState state = StartState();
    state.*c.field = c.from;
    for (int i = 0; i < 100; ++i) RunFrame(state, c.keys);
    EXPECT_EQ(state.*c.field, c.limit);
  }
}

TEST_F(KeyHandling, OffsetsWrapAroundThe32BitRange) {
  ViewerState state = StartState();
  state.offsetX = std::numeric_limits<std::int32_t>::min();
  state.offsetY = std::numeric_limits<std::int32_t>::max() - 1;
  // Pad 6 subtracts 4 from offsetX and pad 8 adds 4 to offsetY. The expected results are the
  // 32-bit wraps: the minimum minus 4 gives the maximum minus 3, and the maximum minus 1 plus 4
  // gives the minimum plus 2.
  RunFrame(state, {DIK_NUMPAD6, DIK_NUMPAD8});
  EXPECT_EQ(state.offsetX, std::numeric_limits<std::int32_t>::max() - 3);
  EXPECT_EQ(state.offsetY, std::numeric_limits<std::int32_t>::min() + 2);
}

TEST_F(KeyHandling, QueriesEachTestsKeysInOrder) {
  struct Case {
    std::string name;
    Keys down;
    Keys queries;
  };
  const Keys pad = {DIK_NUMPAD8, DIK_NUMPAD2, DIK_NUMPAD6, DIK_NUMPAD4, DIK_NUMPAD5};
  const auto join = [](std::initializer_list<Keys> parts) {
    Keys all;
    for (const Keys& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // When left Shift answers 1, Up, Down, Right and Left are asked right after it. From the Up test
  // on, every arrow that is down is followed by a left Shift query. All twelve keys down thus give
  // 14 + 4 + 6 = 24 queries.
  const Case cases[] = {
      {"no key down: 14 queries", {},
       join({pad, {DIK_LSHIFT, DIK_SPACE, DIK_BACK, DIK_UP, DIK_DOWN, DIK_RIGHT, DIK_LEFT,
                   DIK_RIGHT, DIK_LEFT}})},
      {"left Shift alone opens the grow tests", {DIK_LSHIFT},
       join({pad, {DIK_LSHIFT, DIK_UP, DIK_DOWN, DIK_RIGHT, DIK_LEFT, DIK_SPACE, DIK_BACK,
                   DIK_UP, DIK_DOWN, DIK_RIGHT, DIK_LEFT, DIK_RIGHT, DIK_LEFT}})},
      {"a down arrow asks for left Shift again", {DIK_RIGHT},
       join({pad, {DIK_LSHIFT, DIK_SPACE, DIK_BACK, DIK_UP, DIK_DOWN, DIK_RIGHT, DIK_LSHIFT,
                   DIK_LEFT, DIK_RIGHT, DIK_LSHIFT, DIK_LEFT}})},
      {"every key down: 24 queries",
       {DIK_NUMPAD8, DIK_NUMPAD2, DIK_NUMPAD6, DIK_NUMPAD4, DIK_NUMPAD5, DIK_LSHIFT, DIK_UP,
        DIK_DOWN, DIK_RIGHT, DIK_LEFT, DIK_SPACE, DIK_BACK},
       join({pad, {DIK_LSHIFT, DIK_UP, DIK_DOWN, DIK_RIGHT, DIK_LEFT, DIK_SPACE, DIK_BACK,
                   DIK_UP, DIK_LSHIFT, DIK_DOWN, DIK_LSHIFT, DIK_RIGHT, DIK_LSHIFT, DIK_LEFT,
                   DIK_LSHIFT, DIK_RIGHT, DIK_LSHIFT, DIK_LEFT, DIK_LSHIFT}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerState state = StartState();
    RunFrame(state, c.down);
    EXPECT_EQ(fake_kit::KeyQueries(), c.queries);
  }
}

// Each test acts on its own query: the kit may read the keyboard anew
// between two queries of one frame.
TEST_F(KeyHandling, KeysThatChangeWithinAFrame) {
  struct Change {
    std::int32_t queried;
    int occurrence;
    std::int32_t key, answer;
  };
  struct Case {
    std::string name;
    Keys down;
    std::int32_t startCounter;
    std::vector<Change> changes;
    std::int32_t stepCounter, imageIndex;
    float growY, scale;
  };
  const float start = 0.003f;
  // A change at occurrence 2 of DIK_RIGHT takes effect just before the second Right query. So the
  // first Right query sees Right down and counts to 1, and the second sees it up and steps the
  // index from 2 to 3. In the Shift cases, the second left Shift query is the one after Up, so
  // Shift at that point decides whether Up scales.
  const Case cases[] = {
      {"Right down in test 11, up in test 13: counts, then steps", {DIK_RIGHT}, 0,
       {{DIK_RIGHT, 2, DIK_RIGHT, 0}}, 0, 3, 0, start},
      {"Left down in test 12, up in test 14: counts, then steps", {DIK_LEFT}, 0,
       {{DIK_LEFT, 2, DIK_LEFT, 0}}, 0, 1, 0, start},
      {"Right up in test 11, down again in test 13: no step yet", {}, 1,
       {{DIK_RIGHT, 2, DIK_RIGHT, 1}}, 1, 2, 0, start},
      {"left Shift down in test 6, up in test 9: grows and scales", {DIK_LSHIFT, DIK_UP}, 0,
       {{DIK_LSHIFT, 2, DIK_LSHIFT, 0}}, 0, 2, 2.099999904632568359375f,
       0.032999999821186065673828125f},
      {"left Shift up in test 6, down in test 9: neither", {DIK_UP}, 0,
       {{DIK_LSHIFT, 2, DIK_LSHIFT, 1}}, 0, 2, 0, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerState state = IdleAt(2);
    state.stepCounter = c.startCounter;
    // Scripted directly rather than through RunFrame, because the changes must be scheduled after
    // SetKeysDown, which clears them.
    fake_kit::SetKeysDown(c.down);
    for (const Change& change : c.changes) {
      fake_kit::ChangeKeyBefore(change.queried, change.occurrence, change.key, change.answer);
    }
    HandleKeys(state);
    EXPECT_EQ(state.stepCounter, c.stepCounter);
    EXPECT_EQ(state.imageIndex, c.imageIndex);
    EXPECT_EQ(Bits(state.growY), Bits(c.growY)) << state.growY;
    EXPECT_EQ(Bits(state.scale), Bits(c.scale)) << state.scale;
  }
}

// Only 1 counts as down, and only 0 as left Shift up in tests 9 to 14.
TEST_F(KeyHandling, AnswersAreComparedExactly) {
  ViewerState state = IdleAt(2);
  fake_kit::SetKeysDown({DIK_UP, DIK_RIGHT});
  // An answer of 2 counts neither as down nor, for left Shift, as up. So pad 8 does not move,
  // Shift does not open the grow tests, Up does not scale, and Right is not counted.
  fake_kit::SetKeyAnswer(DIK_NUMPAD8, 2);
  fake_kit::SetKeyAnswer(DIK_LSHIFT, 2);
  HandleKeys(state);
  EXPECT_EQ(state.offsetY, 0);
  EXPECT_EQ(Bits(state.growY), Bits(0.0f));
  EXPECT_EQ(Bits(state.scale), Bits(0.003f));
  EXPECT_EQ(state.stepCounter, 0);
}

}  // namespace
