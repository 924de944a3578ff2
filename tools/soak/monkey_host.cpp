#include "soak/monkey_host.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/game.h"
#include "game/play_field.h"
#include "host/pc_keyboard.h"

namespace tmz::soak {
namespace {

using namespace pc_keys;
const KeyPress kPlus = typedCharacter('+'), kMinus = typedCharacter('-');
constexpr std::array<KeyPress, 3> kModifiers = {kShift, kCtrl, kAlt};
constexpr std::array<KeyPress, 4> kArrows = {kUp, kRight, kDown, kLeft};  // directions 1..4

MachineTime milliseconds(double ms) { return static_cast<MachineTime>(ms * static_cast<double>(kInputClockHz) / 1000); }

// Whether the worm's head may step into cell (c, r) without a crash.
bool freeCell(const GameSession& s, int c, int r) {
  if (!insideField(c, r) || s.levelGrid[static_cast<std::size_t>(gridIndex(c, r))] == kWallCell) return false;
  const int length = std::min(static_cast<int>(s.wormLength), kWormSlots);
  for (int i = 2; i <= length; ++i) {
    if (s.wormX[static_cast<std::size_t>(i)] == cellPixel(c) && s.wormY[static_cast<std::size_t>(i)] == cellPixel(r))
      return false;
  }
  return true;
}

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
}

void MonkeyHost::enter(Entry e) {
  entry_ = e;
  if (e == Entry::PlayLoop) guided_ = uniform() < 0.6;
}

void MonkeyHost::passTo(MachineTime t) {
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
  // A guided worm is steered from where it stands: one key per step.
  if (guided_ && entry_ == Entry::PlayLoop && !game_->pc.keyboard.buffer.empty()) return;
  keys.push_back(nextKey());
  ++keysPressed_;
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

KeyPress MonkeyHost::steeringKey() {
  const GameSession& s = game_->session;
  const int c = s.headX / kCellPixels, r = s.headY / kCellPixels;
  const int dc = s.appleCol - c, dr = s.appleRow - r;
  // Each direction's step, its gain towards the apple and whether it is free.
  constexpr std::array<std::array<int, 2>, 4> kSteps = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  int best = -1, bestScore = -1000;
  for (int d = 0; d < 4; ++d) {
    if (s.direction != 0 && (d + 2) % 4 == static_cast<int>(s.direction) - 1) continue;  // no reversing
    const int gain = kSteps[d][0] * dc + kSteps[d][1] * dr;
    const int score =
        (freeCell(s, c + kSteps[d][0], r + kSteps[d][1]) ? 100 : 0) + (s.appleCol != 0 ? gain : 0) + pick(2);
    if (score > bestScore) {
      bestScore = score;
      best = d;
    }
  }
  return kArrows[static_cast<std::size_t>(best < 0 ? pick(4) : best)];
}

KeyPress MonkeyHost::nextKey() {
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
      if (guided_ && game_ != nullptr) return steeringKey();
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
    default: {
      const double p = uniform();
      if (p < 0.5) return kEnter;
      if (p < 0.7) return kEsc;
      return kArrows[static_cast<std::size_t>(pick(4))];
    }
  }
}

}  // namespace tmz::soak
