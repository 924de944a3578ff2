#include "host/web/dom_keyboard.h"

#include <array>
#include <utility>

#include "host/cp437.h"

namespace tmz {
namespace {

constexpr std::uint8_t kEnhanced = 224;  // character code of the separate keys

constexpr auto kScanCodes = std::to_array<std::pair<std::string_view, std::uint8_t>>({
    {"Escape", 1},
    {"Digit1", 2},
    {"Digit2", 3},
    {"Digit3", 4},
    {"Digit4", 5},
    {"Digit5", 6},
    {"Digit6", 7},
    {"Digit7", 8},
    {"Digit8", 9},
    {"Digit9", 10},
    {"Digit0", 11},
    {"Minus", 12},
    {"Equal", 13},
    {"Backspace", 14},
    {"Tab", 15},
    {"KeyQ", 16},
    {"KeyW", 17},
    {"KeyE", 18},
    {"KeyR", 19},
    {"KeyT", 20},
    {"KeyY", 21},
    {"KeyU", 22},
    {"KeyI", 23},
    {"KeyO", 24},
    {"KeyP", 25},
    {"BracketLeft", 26},
    {"BracketRight", 27},
    {"Enter", 28},
    {"ControlLeft", 29},
    {"KeyA", 30},
    {"KeyS", 31},
    {"KeyD", 32},
    {"KeyF", 33},
    {"KeyG", 34},
    {"KeyH", 35},
    {"KeyJ", 36},
    {"KeyK", 37},
    {"KeyL", 38},
    {"Semicolon", 39},
    {"Quote", 40},
    {"Backquote", 41},
    {"ShiftLeft", 42},
    {"Backslash", 43},
    {"KeyZ", 44},
    {"KeyX", 45},
    {"KeyC", 46},
    {"KeyV", 47},
    {"KeyB", 48},
    {"KeyN", 49},
    {"KeyM", 50},
    {"Comma", 51},
    {"Period", 52},
    {"Slash", 53},
    {"ShiftRight", 54},
    {"NumpadMultiply", 55},
    {"AltLeft", 56},
    {"Space", 57},
    {"CapsLock", 58},
    {"F1", 59},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"NumLock", 69},
    {"ScrollLock", 70},
    {"Numpad7", 71},
    {"Numpad8", 72},
    {"Numpad9", 73},
    {"NumpadSubtract", 74},
    {"Numpad4", 75},
    {"Numpad5", 76},
    {"Numpad6", 77},
    {"NumpadAdd", 78},
    {"Numpad1", 79},
    {"Numpad2", 80},
    {"Numpad3", 81},
    {"Numpad0", 82},
    {"NumpadDecimal", 83},
    {"IntlBackslash", 86},
    // The enhanced keyboard's extra keys share the codes of the keys they
    // copy; the BIOS reports F11 and F12 as 133 and 134.
    {"F11", 133},
    {"F12", 134},
    {"ControlRight", 29},
    {"AltRight", 56},
    {"NumpadDivide", 53},
    {"NumpadEnter", 28},
});

// The separate cursor block: character 224 and the keypad key's scan code.
constexpr auto kCursorBlock = std::to_array<std::pair<std::string_view, std::uint8_t>>({
    {"Home", 71},
    {"ArrowUp", 72},
    {"PageUp", 73},
    {"ArrowLeft", 75},
    {"ArrowRight", 77},
    {"End", 79},
    {"ArrowDown", 80},
    {"PageDown", 81},
    {"Insert", 82},
    {"Delete", 83},
});

bool isModifier(std::string_view code) {
  for (std::string_view m : {"ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight",
                             "CapsLock", "NumLock", "ScrollLock"}) {
    if (code == m) return true;
  }
  return false;
}

bool isKeypadDigitOrPoint(std::string_view code) {
  return (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9') ||
         code == "NumpadDecimal";
}

// The one code point that `text` holds, if it holds exactly one.
std::optional<char32_t> singleCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || text.size() != length) return std::nullopt;
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  return cp;
}

}  // namespace

std::uint8_t domScanCode(std::string_view code) {
  for (const auto& [dom, pc] : kScanCodes) {
    if (dom == code) return pc;
  }
  for (const auto& [dom, pc] : kCursorBlock) {
    if (dom == code) return pc;
  }
  return 0;
}

DomKeyAction readDomKeyDown(const DomKeyDown& e) {
  const std::uint8_t scan = domScanCode(e.code);
  // Shortcuts of the browser and the system (Ctrl, the OS key) keep working:
  // the game may see the key, but the browser acts on it too.
  const bool shortcut = (e.ctrl && !e.alt) || e.meta;
  DomKeyAction action;
  action.preventDefault = !shortcut;

  // The host's own: fullscreen on F11 or Alt+Enter; F12 stays the browser's.
  if (e.code == "F11" || (e.alt && !e.ctrl && (e.code == "Enter" || e.code == "NumpadEnter"))) {
    action.toggleFullscreen = true;
    action.preventDefault = true;
    return action;
  }
  if (e.code == "F12" || e.code.starts_with("Meta") || e.code.starts_with("OS")) {
    action.preventDefault = false;
    return action;
  }
  if (isModifier(e.code)) {
    action.press = KeyPress{0, scan, true};
    return action;
  }
  if (e.code == "Enter" || e.code == "NumpadEnter") {
    action.press = KeyPress{13, scan, false};
  } else if (e.code == "Escape") {
    action.press = KeyPress{27, scan, false};
  } else if (e.code == "Backspace") {
    action.press = KeyPress{8, scan, false};
  } else if (e.code == "Tab") {
    action.press = KeyPress{9, scan, false};
  } else if (scan >= 59 && scan <= 68) {
    action.press = KeyPress{0, scan, false};
  } else if (isKeypadDigitOrPoint(e.code) && !e.numLock) {
    // With Num Lock off the keypad digits are cursor keys (5 only ends a
    // wait); with it on they type their digits as text, below.
    action.press = KeyPress{0, scan, e.code == "Numpad5"};
  } else {
    for (const auto& [dom, pc] : kCursorBlock) {
      if (dom == e.code) action.press = KeyPress{kEnhanced, pc, false};
    }
  }
  if (action.press) return action;

  const std::optional<char32_t> character = singleCodePoint(e.key);
  if (!character) {
    // Dead keys and input methods give their text on a later keydown; keys
    // the game does not know give nothing.
    if (e.key == "Dead" || e.key == "Process" || e.key == "Unidentified") action.preventDefault = false;
    return action;
  }
  // Ctrl with a letter gives the control code.
  if (e.ctrl && !e.alt) {
    const char32_t lower = *character >= U'A' && *character <= U'Z' ? *character + 32 : *character;
    if (lower >= U'a' && lower <= U'z')
      action.press = KeyPress{static_cast<std::uint8_t>(lower - U'a' + 1), scan, false};
    return action;
  }
  if (e.meta) return action;
  // A printable character by its text, so the player's layout counts (AltGr
  // characters included, which some systems report as Ctrl+Alt).
  const int c = unicodeToCp437(*character);
  if (c > 0) action.press = KeyPress{static_cast<std::uint8_t>(c), scan, false};
  return action;
}

}  // namespace tmz
