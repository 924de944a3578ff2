// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the window pauses the machine: it lost the keyboard, or is minimised or
// hidden. Only a change seen in the window's events pauses it, so a window
// that never had the keyboard (a desktop without a window manager) runs.
#include <SDL.h>

namespace tmz {

struct PauseReasons {
  bool unfocused = false;
  bool minimised = false;
  bool any() const { return unfocused || minimised; }
  bool operator==(const PauseReasons&) const = default;
};

// The reasons after one window event (SDL_WINDOWEVENT_*).
PauseReasons afterWindowEvent(PauseReasons reasons, Uint8 windowEvent);

}  // namespace tmz
