// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A gamepad played as the keyboard: the D-pad and the left stick give the
// arrow keys, one at a time, repeating while held as a held key does; the
// buttons give Enter and Esc. Pure: the SDL side (sdl_gamepads.h) feeds it
// the pad's state and the time.
#include <cstdint>
#include <optional>
#include <vector>

#include "host/host.h"
#include "host/pc_keyboard.h"

namespace tmz {

enum class PadArrow : std::uint8_t { None, Up, Down, Left, Right };

class GamepadSteering {
 public:
  using Millis = std::uint64_t;
  // The PC keyboard's own repeat: half a second, then 10.9 a second.
  static constexpr Millis kRepeatDelay = 500;
  static constexpr Millis kRepeatPeriod = 92;
  // The stick steers once pushed a quarter of the way (of 32767).
  static constexpr int kDeadZone = 8192;
  // Turning from one axis of the stick to the other takes the new axis
  // leading by half again as much, so a stick held near a diagonal does
  // not flicker between two arrows.
  static constexpr double kTurnLead = 1.5;

  // A D-pad button went down or up.
  void dpad(PadArrow arrow, bool down, Millis now, std::vector<KeyPress>& keys);
  // The left stick's axes, -32768..32767, y growing downwards.
  void stick(int x, int y, Millis now, std::vector<KeyPress>& keys);
  // The presses of the held arrow that have fallen due by `now`.
  void repeat(Millis now, std::vector<KeyPress>& keys);
  // When the held arrow repeats next; nullopt while none is held.
  std::optional<Millis> nextRepeat() const;
  // Forgets what is held, as if every button and the stick were let go;
  // a button still down counts again once pressed anew.
  void letGo();

  // The key press of an arrow, as the separate arrow keys give it.
  static KeyPress arrowKey(PadArrow arrow);
  static constexpr KeyPress kEnter = pc_keys::kEnter;
  static constexpr KeyPress kEsc = pc_keys::kEsc;

 private:
  void follow(Millis now, std::vector<KeyPress>& keys);

  // D-pad buttons down, in the order they went down (the newest steers).
  std::vector<PadArrow> dpadDown_;
  PadArrow stick_ = PadArrow::None;
  PadArrow held_ = PadArrow::None;
  Millis nextRepeat_ = 0;
};

}  // namespace tmz
