// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_keyboard.h"

#include <optional>
#include <string_view>

#include "host/cp437.h"
#include "host/pc_keyboard.h"

namespace tmz {
namespace {

// SDL's scancodes are the USB usages the key table is written in.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_F12 == 69 && SDL_SCANCODE_UP == 82 &&
              SDL_SCANCODE_KP_0 == 98 && SDL_SCANCODE_NONUSBACKSLASH == 100 && SDL_SCANCODE_LCTRL == 224 &&
              SDL_SCANCODE_RALT == 230);

// The key press of a key-down that gives no text, if it is one.
std::optional<KeyPress> pressOf(const SDL_KeyboardEvent& e, const PhysicalKey* key) {
  if (key != nullptr) {
    if (std::optional<KeyPress> press = keyDownPress(*key, (e.keysym.mod & KMOD_NUM) != 0)) return press;
  }
  // Ctrl with a letter gives the control code; such keys give no text.
  const SDL_Keycode sym = e.keysym.sym;
  if ((e.keysym.mod & KMOD_CTRL) != 0 && (e.keysym.mod & KMOD_ALT) == 0 && sym >= SDLK_a && sym <= SDLK_z) {
    return controlLetterPress(static_cast<char32_t>(sym), key != nullptr ? key->scan : 0);
  }
  return std::nullopt;
}

}  // namespace

std::optional<WindowKey> windowKey(const SDL_Keysym& key) {
  switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if ((key.mod & KMOD_ALT) != 0) return WindowKey::Fullscreen;
      return std::nullopt;
    case SDL_SCANCODE_F11: return (key.mod & KMOD_SHIFT) != 0 ? WindowKey::Scaling : WindowKey::Fullscreen;
    case SDL_SCANCODE_F12:
    case SDL_SCANCODE_PRINTSCREEN: return WindowKey::Screenshot;
    case SDL_SCANCODE_F9: return WindowKey::Mute;
    default: return std::nullopt;
  }
}

void KeyboardReader::read(const SDL_Event& event, std::vector<KeyPress>& keys) {
  if (event.type == SDL_KEYDOWN) {
    if (const auto mapped = keyMap_.find(event.key.keysym.scancode); mapped != keyMap_.end()) {
      keys.push_back(mapped->second);
      lastScanCode_ = 0;
      dropText_ = true;
      return;
    }
    dropText_ = false;
    const PhysicalKey* key = keyByUsb(event.key.keysym.scancode);
    if (std::optional<KeyPress> press = pressOf(event.key, key)) {
      keys.push_back(*press);
      lastScanCode_ = 0;
    } else {
      lastScanCode_ = key != nullptr ? key->scan : 0;
    }
  } else if (event.type == SDL_TEXTINPUT) {
    if (dropText_) {
      dropText_ = false;
      return;
    }
    for (std::string_view text = event.text.text; !text.empty();) {
      const int c = unicodeToCp437(nextCodePoint(text));
      if (c > 0) keys.push_back({static_cast<std::uint8_t>(c), lastScanCode_, false});
    }
    // Text that no key-down went before (an input method, a key SDL does
    // not know) has no scan code.
    lastScanCode_ = 0;
  }
}

}  // namespace tmz
