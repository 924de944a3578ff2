// SPDX-License-Identifier: GPL-3.0-or-later
// soak: plays the game headless for many game-hours with a monkey at the
// keyboard and checks it at every look; prints what it did and found.
//
//   soak LEVELS.DAT [HOURS] [SEED]
//
// Runs in a fresh folder of its own, holding a copy of LEVELS.DAT. Exits 1
// when a check failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/game_file_names.h"
#include "shell/entry_points.h"
#include "soak/soak_run.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: soak LEVELS.DAT [HOURS] [SEED]\n";
    return 2;
  }
  tmz::soak::SoakSetup setup;
  setup.gameHours = argc > 2 ? std::atof(argv[2]) : 1.0;
  setup.seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  const fs::path levels = fs::absolute(argv[1]);
  setup.folder = fs::temp_directory_path() / ("tamazkaze-soak-" + std::to_string(setup.seed));
  fs::remove_all(setup.folder);
  fs::create_directories(setup.folder);
  fs::copy_file(levels, setup.folder / tmz::kLevelsFileName);
  fs::current_path(setup.folder);

  const tmz::soak::SoakReport report = tmz::soak::runSoak(setup);
  std::printf("seed %llu: %.1f game-hours clean of %llu finding(s); %llu runs, %llu keys, %llu looks, %llu saves\n",
              static_cast<unsigned long long>(setup.seed), report.gameHours(),
              static_cast<unsigned long long>(report.findingCount), static_cast<unsigned long long>(report.runs),
              static_cast<unsigned long long>(report.keys), static_cast<unsigned long long>(report.dumps),
              static_cast<unsigned long long>(report.saves));
  std::printf("entries:");
  for (const auto& [entry, count] : report.entries)
    std::printf(" %s %llu;", tmz::entryName(entry), static_cast<unsigned long long>(count));
  std::printf("\n");
  std::printf("level  game-hours in play  completed\n");
  for (int level = 0; level <= 9; ++level) {
    const auto time = report.playTime.find(level);
    const auto done = report.completed.find(level);
    std::printf("%5s  %18.2f  %9llu\n", level == 0 ? "other" : std::to_string(level).c_str(),
                tmz::soak::SoakReport::hours(time == report.playTime.end() ? 0 : time->second),
                static_cast<unsigned long long>(done == report.completed.end() ? 0 : done->second));
  }
  for (const std::string& f : report.findings) std::printf("finding: %s\n", f.c_str());
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(setup.folder);
  return report.findingCount == 0 ? 0 : 1;
}
