// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A web page's key events as the PC keyboard reports them: character code
// and scan code (set 1, as on a US keyboard), the same as the window host
// gives for the same keys.
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/host.h"

namespace tmz {

// One DOM keydown: its physical key ("KeyA", "ArrowUp", "Numpad8"), the key's
// value in the player's layout ("a", "A", "é", "ArrowUp", "Dead") and the
// modifiers held.
struct DomKeyDown {
  std::string_view code;
  std::string_view key;  // UTF-8
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool numLock = false;
};

// What the page does with a keydown.
struct DomKeyAction {
  std::optional<KeyPress> press;  // what reaches the game, if anything
  // The browser's own action (scrolling on arrows, going back on
  // Backspace) is not taken.
  bool preventDefault = false;
  bool toggleFullscreen = false;  // a key the host keeps for itself
};

// The PC scan code of a physical key, 0 for keys the game does not know.
std::uint8_t domScanCode(std::string_view code);

DomKeyAction readDomKeyDown(const DomKeyDown& event);

}  // namespace tmz
