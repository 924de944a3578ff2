#pragma once
// Why the window holds the machine: it lost the keyboard, or is minimised or
// hidden. Only a change seen in the window's events holds it, so a window
// that never had the keyboard (a desktop without a window manager) runs.
#include <SDL.h>

namespace tmz {

struct HoldReasons {
  bool unfocused = false;
  bool minimised = false;
  bool any() const { return unfocused || minimised; }
  bool operator==(const HoldReasons&) const = default;
};

// The reasons after one window event (SDL_WINDOWEVENT_*).
HoldReasons afterWindowEvent(HoldReasons reasons, Uint8 windowEvent);

}  // namespace tmz
