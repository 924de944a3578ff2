#pragma once
// SDL keyboard events as the PC keyboard reports them: character code and
// scan code (set 1, as on a US keyboard) of each key-down.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace tmz {

class KeyboardReader {
 public:
  // Appends the key presses that one event stands for. Printable characters
  // come from text input, so the keyboard layout is respected; they carry
  // the scan code of the key-down just before them. Every other key is
  // reported from its key-down.
  void read(const SDL_Event& event, std::vector<KeyPress>& keys);

 private:
  std::uint8_t lastScanCode_ = 0;
};

}  // namespace tmz
