// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_gamepads.h"

#include <algorithm>
#include <limits>

namespace tmz {
namespace {

// Turns SDL's controller events into key presses, with a steering state for each open pad.
// update() polls SDL when a read is due, which queues events; the caller takes them from the queue
// and gives them to handle(), which finds the pad by its instance id. Arrow repeats come from
// update() instead, as time passes without events. msUntilUpdate() tells the caller when the next
// read or repeat is due, so it must be asked before each wait. All times are SDL_GetTicks64()
// milliseconds.
constexpr std::uint64_t kReadPeriodMs = 8;
constexpr std::uint64_t kPlugCheckPeriodMs = 1000;

PadArrow dpadArrow(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadArrow::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadArrow::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadArrow::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadArrow::Right;
    default: return PadArrow::None;
  }
}

}  // namespace

std::unique_ptr<SdlGamepads> SdlGamepads::start() {
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
  return std::unique_ptr<SdlGamepads>(new SdlGamepads());
}

SdlGamepads::~SdlGamepads() {
  // The controllers are closed while the subsystem they belong to still runs.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::handle(const SDL_Event& event, std::vector<KeyPress>& keys) {
  const std::uint64_t now = SDL_GetTicks64();
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here `which` is a device index, good only for opening; in the other controller events it
      // is the instance id that keys pads_.
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (pads_.contains(id)) {
          // SDL counts the opens of a controller, so this drops only the extra one and the pad
          // stays open.
          SDL_GameControllerClose(controller);  // told twice; opened once
        } else {
          pads_[id].controller = controller;
          // With no pad before, the next read could be up to a second away; this brings it to 8 ms
          // from now.
          nextRead_ = std::min(nextRead_, now + kReadPeriodMs);
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      if (auto pad = pads_.find(event.cdevice.which); pad != pads_.end()) {
        SDL_GameControllerClose(pad->second.controller);
        pads_.erase(pad);
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto pad = pads_.find(event.cbutton.which);
      if (pad == pads_.end()) return true;
      const bool down = event.cbutton.state == SDL_PRESSED;
      // The steering needs releases as well as presses, to know what is held; the other buttons
      // act on the press alone.
      if (const PadArrow arrow = dpadArrow(event.cbutton.button); arrow != PadArrow::None) {
        pad->second.steering.dpad(arrow, down, now, keys);
      } else if (down) {
        switch (event.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_A:
          case SDL_CONTROLLER_BUTTON_START: keys.push_back(GamepadSteering::kEnter); break;
          case SDL_CONTROLLER_BUTTON_B:
          case SDL_CONTROLLER_BUTTON_BACK: keys.push_back(GamepadSteering::kEsc); break;
          default: break;
        }
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto pad = pads_.find(event.caxis.which);
      if (pad == pads_.end()) return true;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        SDL_GameController* c = pad->second.controller;
        // The event carries one axis, but the stick's direction needs both, so both are read from
        // the controller.
        pad->second.steering.stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                   SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), now, keys);
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYBATTERYUPDATED: return true;  // the controller events say it all
    default: return false;
  }
}

void SdlGamepads::update(std::vector<KeyPress>& keys) {
  const std::uint64_t now = SDL_GetTicks64();
  if (now >= nextRead_) {
    SDL_GameControllerUpdate();
    // Counted from now rather than from the missed time, so a late call makes one read, not
    // several in a row.
    nextRead_ = now + (pads_.empty() ? kPlugCheckPeriodMs : kReadPeriodMs);
  }
  // Repeats are checked on every call, even when no read was due.
  for (auto& [id, pad] : pads_) pad.steering.repeat(now, keys);
}

int SdlGamepads::msUntilUpdate() const {
  std::uint64_t due = nextRead_;
  for (const auto& [id, pad] : pads_) {
    // With a read due in 8 ms and a repeat in 3, the wait is 3 ms.
    if (const auto repeat = pad.steering.nextRepeat()) due = std::min(due, *repeat);
  }
  const std::uint64_t now = SDL_GetTicks64();
  // Tested first because the times are unsigned: a due time in the past would wrap to a huge wait.
  if (due <= now) return 0;
  return static_cast<int>(std::min<std::uint64_t>(due - now, std::numeric_limits<int>::max()));
}

void SdlGamepads::letGo() {
  for (auto& [id, pad] : pads_) pad.steering.letGo();
}

}  // namespace tmz
