// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/gamepad_steering.h"

#include <algorithm>
#include <cstdlib>

namespace tmz {
namespace {

// The stick's arrow, given the arrow it gave so far.
PadArrow stickArrow(int x, int y, PadArrow current) {
  const int ax = std::abs(x), ay = std::abs(y);
  if (std::max(ax, ay) < GamepadSteering::kDeadZone) return PadArrow::None;
  const PadArrow across = x > 0 ? PadArrow::Right : PadArrow::Left;
  const PadArrow along = y > 0 ? PadArrow::Down : PadArrow::Up;
  // The arrow given so far stays while its axis is outside the dead zone and the other does not
  // lead by more than kTurnLead: with Right at x = 10000, y = 14000 still gives Right, and y =
  // 16000 turns to Down.
  if (current == across && ax >= GamepadSteering::kDeadZone && ay <= ax * GamepadSteering::kTurnLead) return across;
  if (current == along && ay >= GamepadSteering::kDeadZone && ax <= ay * GamepadSteering::kTurnLead) return along;
  // With no arrow to keep, the longer axis wins and a tie goes across.
  return ax >= ay ? across : along;
}

}  // namespace

KeyPress GamepadSteering::arrowKey(PadArrow arrow) {
  // As the separate arrow keys give them.
  switch (arrow) {
    case PadArrow::Up: return onCursorBlock(pc_keys::kUp);
    case PadArrow::Down: return onCursorBlock(pc_keys::kDown);
    case PadArrow::Left: return onCursorBlock(pc_keys::kLeft);
    case PadArrow::Right: return onCursorBlock(pc_keys::kRight);
    case PadArrow::None: break;
  }
  return {};
}

void GamepadSteering::dpad(PadArrow arrow, bool down, Millis now, std::vector<KeyPress>& keys) {
  // Erasing first keeps an arrow in the list once at most, so a second press without a release
  // only makes it the newest.
  std::erase(dpadDown_, arrow);
  if (down && arrow != PadArrow::None) dpadDown_.push_back(arrow);
  follow(now, keys);
}

void GamepadSteering::stick(int x, int y, Millis now, std::vector<KeyPress>& keys) {
  stick_ = stickArrow(x, y, stick_);
  follow(now, keys);
}

void GamepadSteering::follow(Millis now, std::vector<KeyPress>& keys) {
  // The D-pad goes before the stick; once its last button is up, the stick's arrow takes over as a
  // new press.
  const PadArrow arrow = dpadDown_.empty() ? stick_ : dpadDown_.back();
  // The same arrow again must neither press the key nor restart the delay, as stick() comes here
  // with each reading of the axes.
  if (arrow == held_) return;
  held_ = arrow;
  if (arrow == PadArrow::None) return;
  keys.push_back(arrowKey(arrow));
  nextRepeat_ = now + kRepeatDelay;
}

void GamepadSteering::repeat(Millis now, std::vector<KeyPress>& keys) {
  if (held_ == PadArrow::None || now < nextRepeat_) return;
  // One press however late: a held key does not catch up either.
  keys.push_back(arrowKey(held_));
  // Steps from the due time, so small delays do not add up: due at 1000 and called at 1010, the
  // next is at 1092. Called at 1200, that has passed already, and the next is at 1292.
  nextRepeat_ += kRepeatPeriod;
  if (nextRepeat_ <= now) nextRepeat_ = now + kRepeatPeriod;
}

std::optional<GamepadSteering::Millis> GamepadSteering::nextRepeat() const {
  if (held_ == PadArrow::None) return std::nullopt;
  return nextRepeat_;
}

void GamepadSteering::letGo() {
  dpadDown_.clear();
  stick_ = PadArrow::None;
  held_ = PadArrow::None;
}

}  // namespace tmz
