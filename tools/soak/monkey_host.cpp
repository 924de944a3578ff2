// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/monkey_host.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/game.h"
#include "game/play_field.h"
#include "host/pc_keyboard.h"
#include "soak/planned_move.h"

namespace tmz::soak {
namespace {

using namespace pc_keys;
const KeyPress kPlus = typedCharacter('+'), kMinus = typedCharacter('-');
constexpr std::array<KeyPress, 3> kModifiers = {kShift, kCtrl, kAlt};
constexpr std::array<KeyPress, 4> kArrows = {kUp, kRight, kDown, kLeft};  // directions 1..4

MachineTime milliseconds(double ms) { return static_cast<MachineTime>(ms * static_cast<double>(kInputClockHz) / 1000); }

}  // namespace

MonkeyHost::MonkeyHost(std::uint64_t seed, Files& files, MachineTime dumpEvery, Check check)
    : random_(seed), files_(files), dumpEvery_(dumpEvery), check_(std::move(check)) {}

void MonkeyHost::startRun(Game& game) {
  doneTime_ += now_;
  now_ = 0;
  nextDumpAt_ = dumpEvery_;
  nextKeyAt_ = nextWait();
  game_ = &game;
  entry_ = Entry::Exit;
  startTimeOfDay_ = static_cast<Hundredths>(pick(static_cast<int>(kHundredthsPerDay)));
  // Half the runs are played by a steady hand that plays level after level.
  steady_ = uniform() < 0.5;
}

void MonkeyHost::enter(Entry e) {
  entry_ = e;
  if (e == Entry::PlayLoop) {
    guided_ = uniform() < (steady_ ? 0.97 : 0.4);
    decidedX_ = decidedY_ = -1;
    decidedAt_ = now_;
  }
}

void MonkeyHost::passTo(MachineTime t) {
  if (entry_ == Entry::PlayLoop && game_ != nullptr && t > now_) {
    const float level = game_->session.level;
    playTime_[level >= 1 && level <= 9 ? static_cast<int>(level) : 0] += t - now_;
  }
  while (nextDumpAt_ <= t) {
    now_ = std::max(now_, nextDumpAt_);
    nextDumpAt_ += dumpEvery_;
    ++dumps_;
    check_(now_);
  }
  now_ = std::max(now_, t);
  if (doneTime_ + now_ >= stopAt_) throw HostExit{HostExit::Reason::ScriptEnded};
}

void MonkeyHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  if (guided_ && entry_ == Entry::PlayLoop) {
    if (const std::optional<KeyPress> key = plannedKey()) {
      keys.push_back(*key);
      ++keysPressed_;
      return;
    }
  }
  if (nextKeyAt_ <= deadline) {
    passTo(nextKeyAt_);
    takeKeys(keys);
    return;
  }
  passTo(deadline);
}

void MonkeyHost::takeKeys(std::vector<KeyPress>& keys) {
  if (nextKeyAt_ > now_) return;
  nextKeyAt_ = now_ + nextWait();
  // A guided worm takes the planner's arrows; the monkey's own keys wait
  // until the buffer is empty.
  if (guided_ && entry_ == Entry::PlayLoop && !game_->pc.keyboard.buffer.empty()) return;
  if (const std::optional<KeyPress> key = nextKey()) {
    keys.push_back(*key);
    ++keysPressed_;
  }
}

std::optional<KeyPress> MonkeyHost::plannedKey() {
  const GameSession& s = game_->session;
  // A key still in the buffer is taken at the next step: decide after it.
  if (!game_->pc.keyboard.buffer.empty()) return std::nullopt;
  if (s.headX == decidedX_ && s.headY == decidedY_) {
    // A worm that stands still with a heading is paused (or plays a tune):
    // Enter goes on.
    if (s.direction == 0 || now_ - decidedAt_ < milliseconds(1500)) return std::nullopt;
    decidedAt_ = now_;
    return kEnter;
  }
  decidedX_ = s.headX;
  decidedY_ = s.headY;
  decidedAt_ = now_;
  // Now and then a slip of the hand.
  const int heading =
      uniform() < 0.001 ? 1 + pick(4) : static_cast<int>(plannedMove(s, static_cast<int>(game_->settings.growth)));
  if (static_cast<float>(heading) == s.direction) return std::nullopt;
  return kArrows[static_cast<std::size_t>(heading - 1)];
}

MachineTime MonkeyHost::nextWait() {
  if (entry_ == Entry::PlayLoop && game_ != nullptr) {
    // About one decision per step of the worm, sometimes a rest.
    const double step = (9 - game_->settings.speed) * 1000.0 / 70.0;
    if (guided_) return milliseconds(step * (uniform() < 0.01 ? 20 : 1));
    return milliseconds(uniform() < 0.02 ? 200 + uniform() * 5000 : step * (0.5 + uniform()));
  }
  if (entry_ == Entry::CreditsScreen && uniform() < 0.7) return milliseconds(2000 + uniform() * 30000);
  // Now quick, now slow, now a long rest.
  const double r = uniform();
  return milliseconds(r < 0.6 ? 30 + uniform() * 400 : r < 0.95 ? 400 + uniform() * 3000 : 3000 + uniform() * 60000);
}

std::optional<KeyPress> MonkeyHost::nextKey() {
  const double r = uniform(), calm = guided_ && entry_ == Entry::PlayLoop ? 0.1 : 1.0;
  if (r < 0.01 * calm) return kModifiers[static_cast<std::size_t>(pick(3))];
  if (r < 0.03 * calm) {
    // Any key text at all: control characters and extended codes too.
    return KeyPress{static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(128)), false};
  }
  switch (entry_) {
    case Entry::PlayLoop: {
      // A guided attempt is seldom disturbed, so that levels get completed.
      const double p = uniform(), steady = guided_ ? 0.05 : 1.0;
      if (p < 0.015 * steady) return kEnter;  // a pause
      if (p < 0.025 * steady) return kPlus;
      if (p < 0.035 * steady) return kMinus;
      if (p < 0.038 * steady) return kEsc;
      if (guided_) return std::nullopt;
      return kArrows[static_cast<std::size_t>(pick(4))];
    }
    case Entry::HighScoreEntry: {
      const double p = uniform();
      if (p < 0.1) return kEnter;
      if (p < 0.2) return kBackspace;
      if (p < 0.25) return kArrows[static_cast<std::size_t>(pick(4))];
      return KeyPress{static_cast<std::uint8_t>('A' + pick(26)), 30, false};
    }
    case Entry::OptionsScreen: {
      const double p = uniform();
      if (p < 0.1) return kEsc;
      return kArrows[static_cast<std::size_t>(pick(4))];
    }
    case Entry::ShowMenu:
    case Entry::ShowTitle: {
      const double p = uniform();
      if (p < 0.35) return kEnter;
      if (p < 0.37) return kEsc;
      return uniform() < 0.5 ? kUp : kDown;
    }
    case Entry::StartLevel:
    case Entry::LoseLife:
    case Entry::CompleteLevel:
      // A steady hand only goes on: a stray Esc here would end the game
      // once play reads it.
      if (steady_) return kEnter;
      [[fallthrough]];
    default: {
      const double p = uniform();
      if (p < 0.5) return kEnter;
      if (p < 0.7) return kEsc;
      return kArrows[static_cast<std::size_t>(pick(4))];
    }
  }
}

}  // namespace tmz::soak
