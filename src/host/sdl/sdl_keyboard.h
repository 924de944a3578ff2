// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL keyboard events as the PC keyboard reports them: character code and
// scan code (set 1, as on a US keyboard) of each key-down.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "host/host.h"

namespace tmz {

// What the keys that the window keeps for itself do. They never reach the
// game, held down or not.
enum class WindowKey {
  Fullscreen,  // Alt+Enter, F11
  Scaling,     // Shift+F11: the next way of scaling the picture
  Screenshot,  // F12, Print Screen
  Mute,        // F9: the speaker off and on
};

// The window's own key that a key-down is, if it is one.
std::optional<WindowKey> windowKey(const SDL_Keysym& key);

class KeyboardReader {
 public:
  // Appends the key presses that one event stands for. Printable characters
  // come from text input, so the keyboard layout is respected; they carry
  // the scan code of the key-down just before them. Every other key is
  // reported from its key-down.
  void read(const SDL_Event& event, std::vector<KeyPress>& keys);

  // Physical keys (by SDL scancode) that give another PC key: the key map.
  // A mapped key gives its PC key alone, never the text it would type.
  void setKeyMap(std::map<int, KeyPress> keyMap) { keyMap_ = std::move(keyMap); }

 private:
  std::uint8_t lastScanCode_ = 0;
  std::map<int, KeyPress> keyMap_;
  bool dropText_ = false;  // the text of a mapped key-down is to come
};

}  // namespace tmz
