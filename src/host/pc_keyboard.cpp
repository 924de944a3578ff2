// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/pc_keyboard.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

namespace tmz {
namespace {

// clang-format off
constexpr auto kKeys = std::to_array<PhysicalKey>({
    {41, "Escape", 1, false},
    {30, "Digit1", 2, false}, {31, "Digit2", 3, false}, {32, "Digit3", 4, false}, {33, "Digit4", 5, false},
    {34, "Digit5", 6, false}, {35, "Digit6", 7, false}, {36, "Digit7", 8, false}, {37, "Digit8", 9, false},
    {38, "Digit9", 10, false}, {39, "Digit0", 11, false},
    {45, "Minus", 12, false}, {46, "Equal", 13, false}, {42, "Backspace", 14, false}, {43, "Tab", 15, false},
    {20, "KeyQ", 16, false}, {26, "KeyW", 17, false}, {8, "KeyE", 18, false}, {21, "KeyR", 19, false},
    {23, "KeyT", 20, false}, {28, "KeyY", 21, false}, {24, "KeyU", 22, false}, {12, "KeyI", 23, false},
    {18, "KeyO", 24, false}, {19, "KeyP", 25, false},
    {47, "BracketLeft", 26, false}, {48, "BracketRight", 27, false}, {40, "Enter", 28, false},
    {224, "ControlLeft", 29, false},
    {4, "KeyA", 30, false}, {22, "KeyS", 31, false}, {7, "KeyD", 32, false}, {9, "KeyF", 33, false},
    {10, "KeyG", 34, false}, {11, "KeyH", 35, false}, {13, "KeyJ", 36, false}, {14, "KeyK", 37, false},
    {15, "KeyL", 38, false},
    {51, "Semicolon", 39, false}, {52, "Quote", 40, false}, {53, "Backquote", 41, false},
    {225, "ShiftLeft", 42, false}, {49, "Backslash", 43, false},
    {50, "", 43, false},  // the ISO key left of Enter: the DOM calls it Backslash too
    {29, "KeyZ", 44, false}, {27, "KeyX", 45, false}, {6, "KeyC", 46, false}, {25, "KeyV", 47, false},
    {5, "KeyB", 48, false}, {17, "KeyN", 49, false}, {16, "KeyM", 50, false},
    {54, "Comma", 51, false}, {55, "Period", 52, false}, {56, "Slash", 53, false},
    {229, "ShiftRight", 54, false}, {85, "NumpadMultiply", 55, false}, {226, "AltLeft", 56, false},
    {44, "Space", 57, false}, {57, "CapsLock", 58, false},
    {58, "F1", 59, false}, {59, "F2", 60, false}, {60, "F3", 61, false}, {61, "F4", 62, false},
    {62, "F5", 63, false}, {63, "F6", 64, false}, {64, "F7", 65, false}, {65, "F8", 66, false},
    {66, "F9", 67, false}, {67, "F10", 68, false},
    {83, "NumLock", 69, false}, {71, "ScrollLock", 70, false},
    {95, "Numpad7", 71, false}, {96, "Numpad8", 72, false}, {97, "Numpad9", 73, false},
    {86, "NumpadSubtract", 74, false},
    {92, "Numpad4", 75, false}, {93, "Numpad5", 76, false}, {94, "Numpad6", 77, false},
    {87, "NumpadAdd", 78, false},
    {89, "Numpad1", 79, false}, {90, "Numpad2", 80, false}, {91, "Numpad3", 81, false},
    {98, "Numpad0", 82, false}, {99, "NumpadDecimal", 83, false},
    {100, "IntlBackslash", 86, false},
    // The BIOS reports F11 and F12 as 133 and 134.
    {68, "F11", 133, false}, {69, "F12", 134, false},
    // The enhanced keyboard's extra keys share the codes of the keys they copy.
    {228, "ControlRight", 29, true}, {230, "AltRight", 56, true},
    {84, "NumpadDivide", 53, true}, {88, "NumpadEnter", 28, true},
    {74, "Home", 71, true}, {82, "ArrowUp", 72, true}, {75, "PageUp", 73, true},
    {80, "ArrowLeft", 75, true}, {79, "ArrowRight", 77, true},
    {77, "End", 79, true}, {81, "ArrowDown", 80, true}, {78, "PageDown", 81, true},
    {73, "Insert", 82, true}, {76, "Delete", 83, true},
});
// clang-format on

constexpr std::uint8_t kKeypadFirst = 71, kKeypadLast = 83;
// Minus, plus and 5 lie inside the keypad range 71..83, so keyDownPress has to single them out
// within it.
constexpr std::uint8_t kKeypadMinus = 74, kKeypadPlus = 78, kKeypad5 = 76;

// Goes by the scan code alone and ignores the extended flag, so right Ctrl (29) and right Alt (56)
// count as modifiers along with the left ones.
bool isModifier(std::uint8_t scan) {
  switch (scan) {
    case 29:  // Ctrl
    case 42:  // Shift
    case 54:
    case 56:               // Alt
    case 58:               // Caps Lock
    case 69:               // Num Lock
    case 70: return true;  // Scroll Lock
    default: return false;
  }
}

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// Names match exactly, case included. The arrows are the keypad's, with character 0; onCursorBlock
// turns one into its character 224 form.
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {"up", pc_keys::kUp},
    {"down", pc_keys::kDown},
    {"left", pc_keys::kLeft},
    {"right", pc_keys::kRight},
    {"enter", pc_keys::kEnter},
    {"esc", pc_keys::kEsc},
    {"backspace", pc_keys::kBackspace},
    {"space", pc_keys::kSpace},
    {"tab", pc_keys::kTab},
    {"shift", pc_keys::kShift},
    {"ctrl", pc_keys::kCtrl},
    {"alt", pc_keys::kAlt},
});

// Rows of the US keyboard with their first scan code; shifted characters
// share the key of their unshifted one.
struct KeyRow {
  // Both strings list the same keys in the same order, so one index serves either and their
  // lengths must agree.
  const char* plain;
  const char* shifted;
  std::uint8_t firstScan;
};
// A character's index is added to firstScan, so a row can hold only keys whose scan codes run on
// without a gap. The rows cover 2..13, 16..27, 30..41 and 43..53; the codes between them belong to
// keys such as Enter (28) and left Shift (42).
constexpr std::array<KeyRow, 4> kKeyRows = {{
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
}};

}  // namespace

const PhysicalKey* keyByUsb(int usage) {
  for (const PhysicalKey& k : kKeys) {
    if (k.usb == usage) return &k;
  }
  return nullptr;
}

const PhysicalKey* keyByDomCode(std::string_view code) {
  // The ISO key has an empty DOM name in the table, and an empty code would otherwise find it.
  if (code.empty()) return nullptr;
  for (const PhysicalKey& k : kKeys) {
    if (k.dom == code) return &k;
  }
  return nullptr;
}

// The order of the tests matters: each one relies on the earlier ones having taken their keys out.
// An empty result means that the key's text, if it has one, comes from the host's layout.
std::optional<KeyPress> keyDownPress(const PhysicalKey& key, bool numLock) {
  const std::uint8_t scan = key.scan;
  if (isModifier(scan)) return KeyPress{0, scan, true};
  // The extended flag is not looked at here, so keypad Enter gives the same press as the main
  // Enter, character 13 with scan code 28, and not character 224.
  switch (scan) {
    case 28: return KeyPress{13, scan, false};
    case 1: return KeyPress{27, scan, false};
    case 14: return KeyPress{8, scan, false};
    case 15: return KeyPress{9, scan, false};
    default: break;
  }
  // F11 and F12 (133, 134) must be taken here, since the range check below would turn them away as
  // past 83.
  if ((scan >= 59 && scan <= 68) || scan == 133 || scan == 134) return KeyPress{0, scan, false};
  // This has to come before the extended test: keypad divide is extended with scan code 53, and
  // would otherwise become a cursor key with character 224 instead of typing its slash.
  if (scan < kKeypadFirst || scan > kKeypadLast) return std::nullopt;
  // The separate cursor block copies the keypad's keys, with character 224.
  if (key.extended) return KeyPress{224, scan, false};
  // With Num Lock off the keypad digits are cursor keys; with it on they
  // type their digits as text. Its minus and plus always type.
  if (numLock || scan == kKeypadMinus || scan == kKeypadPlus) return std::nullopt;
  // Keypad 8 gives {0, 72, false}, the same press as pc_keys::kUp, while the separate up arrow has
  // left above as {224, 72, false}.
  return KeyPress{0, scan, scan == kKeypad5};
}

std::optional<KeyPress> controlLetterPress(char32_t letter, std::uint8_t scan) {
  // Folds ASCII capitals only, so Shift or Caps Lock makes no difference: 'C' (67) becomes 'c'
  // (99) and then control code 3.
  const char32_t lower = letter >= U'A' && letter <= U'Z' ? letter + 32 : letter;
  if (lower < U'a' || lower > U'z') return std::nullopt;
  return KeyPress{static_cast<std::uint8_t>(lower - U'a' + 1), scan, false};
}

KeyPress typedCharacter(unsigned char c) {
  // Space stands in none of the rows and would otherwise get scan code 0.
  if (c == ' ') return pc_keys::kSpace;
  for (const KeyRow& row : kKeyRows) {
    for (const char* set : {row.plain, row.shifted}) {
      // strchr also finds a string's closing null, so without the test of c a zero character would
      // match at index 12 of the first row and get scan code 14, Backspace's.
      if (const char* p = std::strchr(set, c); p != nullptr && c != 0) {
        // The character keeps its case and only the scan code is shared: 'E' is at index 2 of its
        // row, so 16 + 2 gives 18, as for 'e'.
        return {c, static_cast<std::uint8_t>(row.firstScan + (p - set)), false};
      }
    }
  }
  // Control characters end here too: 13 comes out with scan code 0, unlike pc_keys::kEnter with
  // its 28.
  return {c, 0, false};
}

std::optional<KeyPress> keyByName(std::string_view name) {
  // One character is tried first, so "f" is the letter and not a function key cut short. The cast
  // is needed because isprint is undefined for negative char values. A lone blank is refused; a
  // script writes "space".
  if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0])) && name[0] != ' ') {
    return typedCharacter(static_cast<unsigned char>(name[0]));
  }
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) return k.key;
  }
  if (name.size() >= 2 && name[0] == 'f') {
    int n = 0;
    auto [ptr, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    // The number must reach the end of the name, so "f1x" fails, as do "f0", "f13" and a number
    // too large for int.
    if (ec == std::errc{} && ptr == name.data() + name.size() && n >= 1 && n <= 12) {
      // F1..F10 are scan codes 59..68; F11 and F12 came later, as 133 and 134.
      return KeyPress{0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n), false};
    }
  }
  return std::nullopt;
}

// The text must not be empty, as front() needs a byte. Each call removes at least one byte, so a
// loop that runs until the text is empty ends.
char32_t nextCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  if (lead < 0x80) return lead;
  // Counts the continuation bytes the lead byte calls for; -1 marks a byte that cannot start a
  // character, a stray continuation byte (0x80..0xBF) or 0xF8 and up.
  int more = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  const int length = more + 1;
  // The mask keeps the lead byte's payload: five bits for one continuation byte, four for two,
  // three for three.
  char32_t cp = lead & (0x3F >> more);
  for (; more > 0; --more) {
    if (text.empty()) return 0xFFFD;
    const auto next = static_cast<unsigned char>(text.front());
    // The byte that breaks the sequence is left in the text and starts the next call: E2 41 gives
    // U+FFFD, then 'A'.
    if ((next & 0xC0) != 0x80) return 0xFFFD;
    // For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    cp = (cp << 6) | (next & 0x3F);
    text.remove_prefix(1);
  }
  // An overlong form, a surrogate or a value past Unicode's end is malformed
  // too: each character has exactly one spelling.
  const char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
  // The whole sequence is already consumed here, so C0 80, an overlong zero below the 0x80 that
  // two bytes need, yields a single U+FFFD.
  if (cp < shortest[length - 1] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
  return cp;
}

}  // namespace tmz
