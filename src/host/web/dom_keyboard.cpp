// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/dom_keyboard.h"

#include "host/cp437.h"
#include "host/pc_keyboard.h"

namespace tmz {
namespace {

// The one code point that `text` holds, if it holds exactly one.
std::optional<char32_t> singleCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char32_t cp = nextCodePoint(text);
  if (!text.empty()) return std::nullopt;
  return cp;
}

}  // namespace

std::uint8_t domScanCode(std::string_view code) {
  const PhysicalKey* key = keyByDomCode(code);
  return key != nullptr ? key->scan : 0;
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
  if (const PhysicalKey* key = keyByDomCode(e.code)) action.press = keyDownPress(*key, e.numLock);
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
    action.press = controlLetterPress(*character, scan);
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
