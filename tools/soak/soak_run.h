// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The soak: game after game on one folder, each played by the monkey from
// start-up until END, with the checks at every dump, until the machine
// time asked for has passed.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/entry.h"
#include "host/machine_time.h"

namespace tmz::soak {

struct SoakSetup {
  std::uint64_t seed = 1;
  double gameHours = 1;
  std::filesystem::path folder;               // holds "Levels.dat"; the game's current folder
  MachineTime dumpEvery = kInputClockHz / 4;  // a look at the game
  std::size_t findingsKept = 20;
};

struct SoakReport {
  MachineTime machineTime = 0;
  std::uint64_t runs = 0;
  std::uint64_t keys = 0;
  std::uint64_t dumps = 0;
  std::uint64_t saves = 0;  // times "High.dat" changed
  std::map<Entry, std::uint64_t> entries;
  // By level (0 for any level outside 1..9): machine time in play, and
  // how often the level was completed.
  std::map<int, MachineTime> playTime;
  std::map<int, std::uint64_t> completed;
  std::uint64_t findingCount = 0;
  std::vector<std::string> findings;  // the first few, each with its place

  double gameHours() const { return hours(machineTime); }
  static double hours(MachineTime t) { return static_cast<double>(t) / kInputClockHz / 3600.0; }
};

SoakReport runSoak(const SoakSetup& setup);

}  // namespace tmz::soak
