// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gamepads SDL knows as game controllers, plugged in before the start
// or while the game runs, each played as the keyboard (gamepad_steering.h).
//
// SDL would read the pads in every wait for events, and with a pad plugged
// in it then wakes a thousand times a second. So it is told not to, and
// the pads are read here instead: 125 times a second while one is plugged
// in (a pad's own report rate), once a second otherwise to notice one being
// plugged in. The display thread waits for events no longer than
// msUntilUpdate() and then calls update().
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/host.h"
#include "host/sdl/gamepad_steering.h"

namespace tmz {

class SdlGamepads {
 public:
  // Starts SDL's game controller support; nullptr when it cannot start,
  // and the game then simply has no gamepads.
  static std::unique_ptr<SdlGamepads> start();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes a gamepad's event (a pad plugged in or out, a button, an axis),
  // appending the key presses it stands for; false for any other event.
  bool handle(const SDL_Event& event, std::vector<KeyPress>& keys);

  // Reads the pads when that is due (their events then wait in SDL's
  // queue) and appends the arrow repeats that are due.
  void update(std::vector<KeyPress>& keys);

  // How long the caller may wait for events before update() has work.
  int msUntilUpdate() const;

  // Forgets what is held on every pad (the machine is held).
  void letGo();

  std::size_t count() const { return pads_.size(); }

 private:
  SdlGamepads() = default;

  struct Pad {
    SDL_GameController* controller = nullptr;
    GamepadSteering steering;
  };

  std::map<SDL_JoystickID, Pad> pads_;
  std::uint64_t nextRead_ = 0;
};

}  // namespace tmz
