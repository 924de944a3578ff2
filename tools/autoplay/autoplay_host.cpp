// SPDX-License-Identifier: GPL-3.0-or-later
#include "autoplay/autoplay_host.h"

#include <algorithm>

#include "host/pc_keyboard.h"

namespace tmz::autoplay {
namespace {

using namespace pc_keys;

constexpr Cell kStart{levels::kStartColumn, levels::kStartRow};

// A player takes a moment before the first key on a screen, and between keys.
constexpr MachineTime kFirstKeyAfter = millisecondsToCycles(400);
constexpr MachineTime kBetweenKeys = millisecondsToCycles(150);

KeyPress arrow(Heading h) {
  switch (h) {
    case Heading::Up: return kUp;
    case Heading::Right: return kRight;
    case Heading::Down: return kDown;
    case Heading::Left: return kLeft;
  }
  return kRight;
}

}  // namespace

AutoplayHost::AutoplayHost(Host& inner, PlayerSetup setup) : inner_(inner), setup_(std::move(setup)) {}

void AutoplayHost::attachPicture(const Picture& picture) {
  picture_ = &picture;
  inner_.attachPicture(picture);
}

void AutoplayHost::plan(const std::vector<KeyPress>& keys) {
  MachineTime at = inner_.now() + kFirstKeyAfter;
  for (const KeyPress& k : keys) {
    planned_.push_back({at, k});
    at += kBetweenKeys;
  }
}

void AutoplayHost::entered(Entry entry) {
  screen_ = entry;
  planned_.clear();
  switch (entry) {
    case Entry::ShowMenu:
      if (gameOver_) {
        // The Esc that closed the high scores has moved the highlight to END.
        plan({kEnter});
      } else if (!optionsSet_ && setup_.speed != 5) {
        plan({kDown, kEnter});
      } else {
        // START, one row above OPTIONS when the options were set.
        plan(optionsSet_ ? std::vector<KeyPress>{kUp, kEnter} : std::vector<KeyPress>{kEnter});
      }
      break;
    case Entry::OptionsScreen: {
      optionsSet_ = true;
      std::vector<KeyPress> keys(static_cast<std::size_t>(std::abs(setup_.speed - 5)),
                                 setup_.speed > 5 ? kRight : kLeft);
      keys.push_back(kEsc);
      plan(keys);
      break;
    }
    case Entry::StartLevel:
      moving_ = false;
      lookedAt_ = 0;
      trail_.clear();
      length_ = 5;
      lastApple_.reset();
      break;
    case Entry::LoseLife:
      ++tally_.crashes;
      plan({kEnter});
      break;
    case Entry::CompleteLevel:
      ++tally_.levelsCompleted;
      plan({kEnter});
      break;
    case Entry::HighScoreEntry: {
      gameOver_ = true;
      std::vector<KeyPress> keys;
      for (char c : setup_.name) keys.push_back({static_cast<std::uint8_t>(c), 0, false});
      keys.push_back(kEnter);
      plan(keys);
      break;
    }
    case Entry::HighScoreScreen:
      gameOver_ = true;
      plan({kEsc});
      break;
    default: break;
  }
}

bool AutoplayHost::press(MachineTime deadline, std::vector<KeyPress>& keys) {
  if (inner_.now() >= setup_.giveUpAt) throw HostExit{HostExit::Reason::ScriptEnded};
  if (screen_ == Entry::PlayLoop) {
    if (std::optional<KeyPress> key = steer()) {
      keys.push_back(*key);
      ++tally_.keysPressed;
      return true;
    }
  }
  if (!planned_.empty() && planned_.front().at <= deadline) {
    const Planned p = planned_.front();
    planned_.pop_front();
    std::vector<KeyPress> none;
    if (p.at > inner_.now()) inner_.waitUntil(p.at, none);
    keys.push_back(p.key);
    ++tally_.keysPressed;
    return true;
  }
  return false;
}

void AutoplayHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  if (!press(deadline, keys)) inner_.waitUntil(deadline, keys);
}

void AutoplayHost::passUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  if (!press(deadline, keys)) inner_.passUntil(deadline, keys);
}

void AutoplayHost::takeKeys(std::vector<KeyPress>& keys) {
  if (!planned_.empty() && planned_.front().at <= inner_.now()) {
    keys.push_back(planned_.front().key);
    planned_.pop_front();
    ++tally_.keysPressed;
  }
  inner_.takeKeys(keys);
}

std::optional<KeyPress> AutoplayHost::steer() {
  if (picture_ == nullptr || picture_->version == lookedAt_) return std::nullopt;
  lookedAt_ = picture_->version;
  // Nothing to do until the bead of the last move shows.
  if (moving_ && !showsBead(*picture_, expected_)) return std::nullopt;
  FieldView view = readField(*picture_, !moving_);
  // The walls stay as the level drew them.
  if (moving_) {
    view.wall = walls_;
  } else {
    walls_ = view.wall;
  }
  // An apple stays where it was seen until one shows elsewhere: under the
  // body, or once the tail has cleared its cell, it is out of sight.
  if (view.apple) lastApple_ = view.apple;
  return moving_ ? nextMove(view) : firstMove(view);
}

std::optional<KeyPress> AutoplayHost::firstMove(const FieldView& view) {
  // The worm waits at its start. The arrow pressed now is taken at the next
  // step, and the step after it moves on the same way before the next bead
  // shows: two cells straight ahead must be free.
  std::optional<Heading> best;
  std::size_t bestWay = SIZE_MAX;
  for (Heading h : {Heading::Right, Heading::Down, Heading::Up, Heading::Left}) {
    const Cell one = step(kStart, h), two = step(one, h);
    if (view.wall[index(one)] || view.wall[index(two)]) continue;
    std::size_t way = SIZE_MAX - 1;
    if (lastApple_) {
      const std::vector<Cell> w = wayTo(view.wall, Worm{{two, one}, 5}, *lastApple_);
      if (!w.empty()) way = w.size();
    }
    if (!best || way < bestWay) {
      best = h;
      bestWay = way;
    }
  }
  if (!best) return std::nullopt;
  moving_ = true;
  heading_ = *best;
  expected_ = step(kStart, *best);
  return arrow(*best);
}

std::optional<KeyPress> AutoplayHost::nextMove(const FieldView& view) {
  // The bead of the last move shows; the game has made the next move since.
  trail_.push_front(expected_);
  head_ = step(expected_, heading_);
  const bool eating = lastApple_ && *lastApple_ == head_;
  if (eating && setup_.growth >= 2) length_ += setup_.growth;

  // The tail leaves one cell a step once the worm has its length; a bead
  // still showing where it should have gone means the worm is longer.
  const auto elsewhere = [this](Cell c) { return std::count(trail_.begin(), trail_.end() - 1, c) > 0; };
  const auto bead = [this](Cell c) { return showsBead(*picture_, c); };
  while (!trail_.empty() && static_cast<int>(trail_.size()) > length_ - 1) {
    const Cell last = trail_.back();
    if (bead(last) && !elsewhere(last)) {
      length_ = static_cast<int>(trail_.size()) + 1;
      break;
    }
    trail_.pop_back();
  }
  while (trail_.size() > 1 && !bead(trail_.back()) && !elsewhere(trail_.back())) trail_.pop_back();

  Worm worm;
  worm.length = length_;
  worm.slots.push_back(head_);
  worm.slots.insert(worm.slots.end(), trail_.begin(), trail_.end());
  const std::optional<Cell> target = eating ? std::nullopt : lastApple_;
  const Heading next = planMove(view.wall, worm, target, heading_, setup_.growth);
  expected_ = head_;
  if (next == heading_) return std::nullopt;
  heading_ = next;
  return arrow(next);
}

}  // namespace tmz::autoplay
