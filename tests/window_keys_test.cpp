// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the window keeps for itself, and those it leaves to the game.
#include <gtest/gtest.h>

#include "host/sdl/sdl_keyboard.h"

namespace tmz {
namespace {

// Each row sets one scancode and one modifier set and compares the answer of windowKey with the
// key the window keeps. An empty optional means that the press goes on to the game.
TEST(WindowKeys, AltEnterF11AndF12AreTheWindowsAndEverythingElseTheGames) {
  struct Case {
    SDL_Scancode key;
    Uint16 mod;
    std::optional<WindowKey> kept;
  };
  // Modifiers are bits that can come together: keypad Enter with Alt is still kept when Num Lock
  // is on. Enter with Shift and Ctrl but no Alt stays the game's, and so does Alt pressed by
  // itself, though its own bit is set.
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_LALT, WindowKey::Fullscreen},
      {SDL_SCANCODE_RETURN, KMOD_RALT, WindowKey::Fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_LALT | KMOD_NUM, WindowKey::Fullscreen},
      {SDL_SCANCODE_F11, KMOD_NONE, WindowKey::Fullscreen},
      {SDL_SCANCODE_F11, KMOD_LSHIFT, WindowKey::Scaling},
      {SDL_SCANCODE_F12, KMOD_NONE, WindowKey::Screenshot},
      {SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, WindowKey::Screenshot},
      {SDL_SCANCODE_F9, KMOD_NONE, WindowKey::Mute},
      // The game's own keys.
      {SDL_SCANCODE_RETURN, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_RETURN, KMOD_LSHIFT | KMOD_LCTRL, std::nullopt},
      {SDL_SCANCODE_KP_ENTER, KMOD_NUM, std::nullopt},
      {SDL_SCANCODE_LALT, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_F10, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_ESCAPE, KMOD_LALT, std::nullopt},
  };
  for (const Case& c : cases) {
    // The rest of the key stays zero, so the answer must come from scancode and modifiers alone.
    SDL_Keysym key{};
    key.scancode = c.key;
    key.mod = c.mod;
    EXPECT_EQ(windowKey(key), c.kept) << SDL_GetScancodeName(c.key) << " with modifiers " << c.mod;
  }
}

}  // namespace
}  // namespace tmz
