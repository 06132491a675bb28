/*
 * Checks DikFromScancode, which turns an SDL scancode (a physical key position) into the kit's
 * DIK_ key code, against fixed tables of expected pairs. One table holds the keys the viewer
 * reads, and another holds keys that share a legend or a place with some other key. The last test
 * feeds codes with no DIK_ value, and numbers outside SDL's scancode range; every one of them must
 * give 0. Each failed expectation is labelled with SDL's name for the scancode, so the report
 * names the key.
 */
#include "platform/sdl/key_table.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <kit/kit.h>

namespace kit::sdl {
namespace {

// One expected mapping; dik is a plain int, so it compares directly with DikFromScancode's result.
struct KeyCase {
  SDL_Scancode scancode;
  int dik;
};

TEST(KeyTable, MapsEveryKeyTheViewerReads) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},     {SDL_SCANCODE_BACKSPACE, DIK_BACK},
      {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},     {SDL_SCANCODE_SPACE, DIK_SPACE},
      {SDL_SCANCODE_KP_8, DIK_NUMPAD8},      {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
      {SDL_SCANCODE_KP_5, DIK_NUMPAD5},      {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
      {SDL_SCANCODE_KP_2, DIK_NUMPAD2},      {SDL_SCANCODE_UP, DIK_UP},
      {SDL_SCANCODE_LEFT, DIK_LEFT},         {SDL_SCANCODE_RIGHT, DIK_RIGHT},
      {SDL_SCANCODE_DOWN, DIK_DOWN},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(DikFromScancode(c.scancode), c.dik) << SDL_GetScancodeName(c.scancode);
  }
}

// Keys that share a legend or a place with another key, where a table built
// from key symbols instead of physical keys goes wrong.
TEST(KeyTable, KeepsLookAlikeKeysApart) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},       {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
      {SDL_SCANCODE_HOME, DIK_HOME},           {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
      {SDL_SCANCODE_INSERT, DIK_INSERT},       {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
      {SDL_SCANCODE_DELETE, DIK_DELETE},       {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
      {SDL_SCANCODE_RETURN, DIK_RETURN},       {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
      {SDL_SCANCODE_LCTRL, DIK_LCONTROL},      {SDL_SCANCODE_RALT, DIK_RMENU},
      {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},    {SDL_SCANCODE_SLASH, DIK_SLASH},
      {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},   {SDL_SCANCODE_MINUS, DIK_MINUS},
      {SDL_SCANCODE_8, DIK_8},                 {SDL_SCANCODE_A, DIK_A},
      {SDL_SCANCODE_F11, DIK_F11},             {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
      {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},   {SDL_SCANCODE_AC_BACK, DIK_WEBBACK},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(DikFromScancode(c.scancode), c.dik) << SDL_GetScancodeName(c.scancode);
  }
}

TEST(KeyTable, KeysWithoutACodeAndOutOfRangeScancodesGiveZero) {
  // The first three are real scancodes that have no DIK_ code. -1, SDL_NUM_SCANCODES (one past the
  // last scancode) and 100000 lie outside the range, below it and above it, and still must give 0.
  for (int scancode : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_F20), int(SDL_SCANCODE_KP_LEFTPAREN),
                       -1, int(SDL_NUM_SCANCODES), 100000}) {
    EXPECT_EQ(DikFromScancode(scancode), 0) << scancode;
  }
}

}  // namespace
}  // namespace kit::sdl
