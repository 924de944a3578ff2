// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The soak's host: virtual time as on the headless host, and a monkey at
// the keyboard that presses random keys after random waits, steering the
// worm now at random, now by the autoplayer's planner, so that levels get
// completed and every level is played. At regular machine times, while the
// game waits, it hands the game to a check.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "game/entry.h"
#include "host/host.h"

namespace tmz {
struct Game;
}

namespace tmz::soak {

class MonkeyHost final : public Host {
 public:
  // `check` runs at every dump, with the machine time of this run.
  using Check = std::function<void(MachineTime now)>;

  MonkeyHost(std::uint64_t seed, Files& files, MachineTime dumpEvery, Check check);

  // A new run of the game begins on a fresh emulated PC: machine time
  // starts at 0 again, and the time of day somewhere in the day.
  void startRun(Game& game);
  // The run's game is about to run entry point `e`.
  void enter(Entry e);
  // Ends the soak: the game's next wait throws HostExit.
  void stopAfter(MachineTime totalTime) { stopAt_ = totalTime; }

  // Machine time of all runs so far, and counts of what happened.
  MachineTime totalTime() const { return doneTime_ + now_; }
  std::uint64_t keysPressed() const { return keysPressed_; }
  std::uint64_t dumps() const { return dumps_; }
  // Machine time in play, by the level played (0 for any level outside 1..9).
  const std::map<int, MachineTime>& playTime() const { return playTime_; }
  // Each run's run-time error lines, which a sound game never writes.
  const std::vector<std::string>& errorLines() const { return errorLines_; }

  MachineTime now() override { return now_; }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  void attachPicture(const Picture&) override {}
  Hundredths startTimeOfDay() override { return startTimeOfDay_; }
  void setSpeaker(MachineTime, std::uint32_t) override {}
  Files& files() override { return files_; }
  void writeErrorLine(std::string_view line) override { errorLines_.emplace_back(line); }

 private:
  // Moves time on to `t`, dumping on the way; throws HostExit at the end.
  void passTo(MachineTime t);
  // The next key of the monkey's own, if any: a guided worm takes its
  // arrows from the planner instead.
  std::optional<KeyPress> nextKey();
  // A guided worm's arrow for its next step, once per step.
  std::optional<KeyPress> plannedKey();
  MachineTime nextWait();
  double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::mt19937_64 random_;
  Files& files_;
  MachineTime dumpEvery_;
  Check check_;
  Game* game_ = nullptr;
  Entry entry_ = Entry::Exit;
  bool steady_ = false;  // this run's attempts are nearly all guided
  bool guided_ = false;  // this level attempt is steered by the planner
  // The worm as it stood at the guided worm's last decision.
  std::int16_t decidedX_ = -1, decidedY_ = -1;
  MachineTime decidedAt_ = 0;

  MachineTime now_ = 0;
  MachineTime doneTime_ = 0;
  MachineTime stopAt_ = ~MachineTime{0};
  MachineTime nextKeyAt_ = 0;
  MachineTime nextDumpAt_ = 0;
  Hundredths startTimeOfDay_ = 0;
  std::uint64_t keysPressed_ = 0;
  std::uint64_t dumps_ = 0;
  std::map<int, MachineTime> playTime_;
  std::vector<std::string> errorLines_;
};

}  // namespace tmz::soak
