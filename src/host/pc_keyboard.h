// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC keyboard every host reports: one table of the physical keys of a US
// keyboard (by their USB usage, which SDL's scancodes are, and by the DOM
// `code` name), with their PC scan codes (set 1), and the key presses the
// BIOS makes of them. The hosts add only what is their own: which key went
// down, and the text it typed in the player's layout.
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace tmz {

struct PhysicalKey {
  std::uint16_t usb;     // USB HID usage on the keyboard page; SDL_Scancode
  std::string_view dom;  // KeyboardEvent.code; empty where the DOM has none of its own
  std::uint8_t scan;     // PC scan code, set 1
  bool extended;         // sent after an 0xE0 byte: the enhanced keyboard's extra keys
};

// The key of a USB usage or DOM code; nullptr for keys the game does not know.
const PhysicalKey* keyByUsb(int usage);
const PhysicalKey* keyByDomCode(std::string_view code);

// The key press a key-down makes by itself, when it makes one whatever the
// layout: modifiers (which only end a wait), Enter, Esc, Backspace, Tab, the
// function keys, the separate cursor block (character 224) and the keypad's
// digits while Num Lock is off (keypad 5 only ends a wait). Every other key
// types text, which the host reads in the player's layout.
std::optional<KeyPress> keyDownPress(const PhysicalKey& key, bool numLock);

// Ctrl with a letter: the control code 1..26, with the key's scan code.
std::optional<KeyPress> controlLetterPress(char32_t letter, std::uint8_t scan);

// Named key presses, as the keypad's arrows give them with Num Lock off.
namespace pc_keys {
inline constexpr KeyPress kEsc{27, 1, false};
inline constexpr KeyPress kEnter{13, 28, false};
inline constexpr KeyPress kBackspace{8, 14, false};
inline constexpr KeyPress kTab{9, 15, false};
inline constexpr KeyPress kSpace{32, 57, false};
inline constexpr KeyPress kUp{0, 72, false};
inline constexpr KeyPress kDown{0, 80, false};
inline constexpr KeyPress kLeft{0, 75, false};
inline constexpr KeyPress kRight{0, 77, false};
inline constexpr KeyPress kShift{0, 42, true};
inline constexpr KeyPress kCtrl{0, 29, true};
inline constexpr KeyPress kAlt{0, 56, true};
}  // namespace pc_keys

// The same key on the separate cursor block: character 224.
constexpr KeyPress onCursorBlock(KeyPress keypadKey) { return {224, keypadKey.scanCode, false}; }

// The key press that types one character on a US keyboard; characters the
// keyboard has no key for get scan code 0.
KeyPress typedCharacter(unsigned char c);

// A key by the name a script gives it: "enter", "esc", "up", "space",
// "shift", "f1".."f12", or one printable character.
std::optional<KeyPress> keyByName(std::string_view name);

// Decodes one code point of UTF-8 text and moves past it; malformed bytes
// come out as U+FFFD, which no character of code page 437 is.
char32_t nextCodePoint(std::string_view& text);

}  // namespace tmz
