// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A player made of code, sitting between the game and a headless host: it
// watches the screen the game draws, and at the game's waits it presses the
// keys a player would. In play it reads the field from the screen (walls,
// the worm's beads, the apple), follows its worm from bead to bead and
// steers it along safe ways to the apple; on the other screens it presses
// what they ask for: the options for the speed, START, Enter after a level
// or a crash, a name for the high score, and END at last.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/planner.h"
#include "game/entry.h"
#include "host/host.h"

namespace tmz::autoplay {

struct PlayerSetup {
  int speed = 5;                                    // set on the options screen before the game
  int growth = 5;                                   // the game's default, which the player knows
  std::string name = "AUTOPLAY";                    // typed for the high score
  MachineTime giveUpAt = kInputClockHz * 3600 * 3;  // three hours of game time
};

struct PlayerTally {
  int levelsCompleted = 0;
  int crashes = 0;
  int keysPressed = 0;
};

class AutoplayHost final : public Host {
 public:
  // `inner` outlives this host and has no keys of its own.
  AutoplayHost(Host& inner, PlayerSetup setup);

  // The entry point the game takes next: which screen is up.
  void entered(Entry entry);
  const PlayerTally& tally() const { return tally_; }

  MachineTime now() override { return inner_.now(); }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void passUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void catchUp() override { inner_.catchUp(); }
  void takeKeys(std::vector<KeyPress>& keys) override;
  void attachPicture(const Picture& picture) override;
  Hundredths startTimeOfDay() override { return inner_.startTimeOfDay(); }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override { inner_.setSpeaker(at, divisor); }
  Files& files() override { return inner_.files(); }
  void writeErrorLine(std::string_view line) override { inner_.writeErrorLine(line); }

 private:
  struct Planned {
    MachineTime at;
    KeyPress key;
  };
  // Presses the keys one after another, a moment apart, from a moment on.
  void plan(const std::vector<KeyPress>& keys);
  // At a wait or a pass: presses what is due by `deadline`, if anything;
  // returns whether it did.
  bool press(MachineTime deadline, std::vector<KeyPress>& keys);
  // In play: a look at the screen, and the arrow to press, if any.
  std::optional<KeyPress> steer();
  std::optional<KeyPress> firstMove(const FieldView& view);
  std::optional<KeyPress> nextMove(const FieldView& view);

  Host& inner_;
  PlayerSetup setup_;
  PlayerTally tally_;
  const Picture* picture_ = nullptr;
  std::deque<Planned> planned_;
  Entry screen_ = Entry::StartUp;
  bool optionsSet_ = false;
  bool gameOver_ = false;

  // The worm in this attempt, as followed on the screen.
  bool moving_ = false;
  std::uint64_t lookedAt_ = 0;        // the picture version last looked at
  Cell expected_;                     // where the next bead will show
  Cell head_;                         // where the game's head is now (not drawn yet)
  Heading heading_ = Heading::Right;  // of the head's next move, as pressed
  std::deque<Cell> trail_;            // the drawn beads, newest first
  int length_ = 5;
  std::optional<Cell> lastApple_;
  Walls walls_{};  // as read at the attempt's first look
};

}  // namespace tmz::autoplay
