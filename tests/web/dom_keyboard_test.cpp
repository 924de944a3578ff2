// SPDX-License-Identifier: GPL-3.0-or-later
// Page key events become the key presses the window host gives for the
// same keys.
#include "host/web/dom_keyboard.h"

#include <gtest/gtest.h>

namespace tmz {
namespace {

// One row of the table: a browser key event and what readDomKeyDown must make of it. Press and
// preventDefault are independent: the euro sign gives no press yet is kept from the browser, while
// right Ctrl gives a press and the browser still sees it.
struct Case {
  const char* what;
  // The physical key's code, then the text it gives, then four flags. The rows show their order:
  // Ctrl, Alt, the OS key, Num Lock.
  DomKeyDown event;
  // Empty when the game must receive nothing, which differs from a press with character 0, as F1
  // gives.
  std::optional<KeyPress> press;
  bool preventDefault;
  // Last and defaulted, so that only the two fullscreen rows need to name it.
  bool fullscreen = false;
};

// The scan code follows the physical key and the character follows the text: Numpad8 is scan code
// 72 in both its rows, but gives character 0 with "ArrowUp" and '8' with "8". Ctrl with a letter
// gives the control code, so r (114) becomes 114 - 96 = 18. The accented letter arrives as the two
// UTF-8 bytes C3 A9 and must come out as the single byte 130.
const Case kCases[] = {
    {"up arrow", {"ArrowUp", "ArrowUp"}, KeyPress{224, 72, false}, true},
    {"left arrow", {"ArrowLeft", "ArrowLeft"}, KeyPress{224, 75, false}, true},
    {"keypad 8 without Num Lock", {"Numpad8", "ArrowUp"}, KeyPress{0, 72, false}, true},
    {"keypad 5 without Num Lock only ends a wait", {"Numpad5", "Clear"}, KeyPress{0, 76, true}, true},
    {"keypad 8 with Num Lock types 8", {"Numpad8", "8", false, false, false, true}, KeyPress{'8', 72, false}, true},
    {"enter", {"Enter", "Enter"}, KeyPress{13, 28, false}, true},
    {"keypad enter", {"NumpadEnter", "Enter"}, KeyPress{13, 28, false}, true},
    {"esc", {"Escape", "Escape"}, KeyPress{27, 1, false}, true},
    {"backspace", {"Backspace", "Backspace"}, KeyPress{8, 14, false}, true},
    {"tab", {"Tab", "Tab"}, KeyPress{9, 15, false}, true},
    {"space", {"Space", " "}, KeyPress{32, 57, false}, true},
    {"a letter", {"KeyA", "a"}, KeyPress{'a', 30, false}, true},
    {"a capital", {"KeyA", "A"}, KeyPress{'A', 30, false}, true},
    {"plus by its text", {"Equal", "+"}, KeyPress{'+', 13, false}, true},
    {"keypad minus", {"NumpadSubtract", "-"}, KeyPress{'-', 74, false}, true},
    {"a layout's letter: German z on the US y key", {"KeyY", "z"}, KeyPress{'z', 21, false}, true},
    {"an accented letter in code page 437", {"Semicolon", "\xC3\xA9"}, KeyPress{130, 39, false}, true},
    {"an AltGr character", {"KeyQ", "@", true, true}, KeyPress{'@', 16, false}, true},
    {"a character the font lacks", {"KeyE", "\xE2\x82\xAC"}, std::nullopt, true},
    {"F1", {"F1", "F1"}, KeyPress{0, 59, false}, true},
    {"shift", {"ShiftLeft", "Shift"}, KeyPress{0, 42, true}, true},
    {"right ctrl", {"ControlRight", "Control", true}, KeyPress{0, 29, true}, false},
    {"alt", {"AltLeft", "Alt", false, true}, KeyPress{0, 56, true}, true},
    {"ctrl and a letter, the browser's shortcut too", {"KeyR", "r", true}, KeyPress{18, 19, false}, false},
    {"a dead key waits for its letter", {"BracketLeft", "Dead"}, std::nullopt, false},
    {"the OS key is the system's", {"MetaLeft", "Meta", false, false, true}, std::nullopt, false},
    {"F12 is the browser's", {"F12", "F12"}, std::nullopt, false},
    {"F11 is the host's fullscreen", {"F11", "F11"}, std::nullopt, true, true},
    {"Alt+Enter is the host's fullscreen", {"Enter", "Enter", false, true}, std::nullopt, true, true},
};

TEST(DomKeyboard, KeysGiveTheWindowHostsKeyPresses) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const DomKeyAction action = readDomKeyDown(c.event);
    // An ASSERT, since the lines below dereference action.press; a mismatch ends the whole test,
    // so later rows go unchecked. The EXPECTs let the loop go on.
    ASSERT_EQ(action.press.has_value(), c.press.has_value());
    if (c.press) {
      EXPECT_EQ(action.press->charCode, c.press->charCode);
      EXPECT_EQ(action.press->scanCode, c.press->scanCode);
      EXPECT_EQ(action.press->modifier, c.press->modifier);
    }
    EXPECT_EQ(action.preventDefault, c.preventDefault);
    EXPECT_EQ(action.toggleFullscreen, c.fullscreen);
  }
}

}  // namespace
}  // namespace tmz
