// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/soak_run.h"

#include <fstream>
#include <memory>
#include <random>

#include "game/game.h"
#include "host/game_file_names.h"
#include "host/posix_files.h"
#include "presentation/run_time_error.h"
#include "shell/entry_points.h"
#include "shell/run_game.h"
#include "shell/shell_entries.h"
#include "soak/monkey_host.h"
#include "soak/soak_checks.h"

namespace tmz::soak {
namespace {

// A fresh best result of ten blanks and 0, as shipped, so that name entry
// comes round again however well the monkey has played.
void writeEmptyHighScores(const std::filesystem::path& folder) {
  // Binary mode keeps each "\r\n" as written, and the ten code lines plus one score line make the
  // 11 lines checkHighScoreFile expects.
  std::ofstream out(folder / kHighScoresFileName, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 10; ++i) out << " 32 \r\n";
  out << " 0 \r\n";
}

}  // namespace

SoakReport runSoak(const SoakSetup& setup) {
  SoakReport report;
  PosixFiles files;
  Game* game = nullptr;
  Entry entry = Entry::Exit;
  std::string highScores;
  std::vector<std::string> problems;

  // Every finding is counted, but only the first `findingsKept` are stored as text, so
  // findingCount can exceed findings.size().
  auto note = [&](MachineTime at, const std::string& what) {
    ++report.findingCount;
    if (report.findings.size() < setup.findingsKept) {
      report.findings.push_back("seed " + std::to_string(setup.seed) + ", run " + std::to_string(report.runs) + ", " +
                                std::to_string(at / kInputClockHz) + " s, " + entryName(entry) + ": " + what);
    }
  };
  // Handed to the host as a callback. It reads `game` and `entry` by reference, so both must be
  // current whenever the host may call it; a null game skips checkGame.
  auto check = [&](MachineTime now) {
    problems.clear();
    if (game != nullptr) checkGame(*game, entry, problems);
    const std::string bytes = checkHighScoreFile(setup.folder, problems);
    // Saves are noticed by changed bytes: two saves between looks count once, and one that writes
    // the same bytes not at all.
    if (bytes != highScores) {
      ++report.saves;
      highScores = bytes;
    }
    for (const std::string& p : problems) note(now, p);
  };

  MonkeyHost host(setup.seed, files, setup.dumpEvery, check);
  const auto budget = static_cast<MachineTime>(setup.gameHours * 3600.0 * kInputClockHz);
  host.stopAfter(budget);
  std::mt19937_64 random(setup.seed ^ 0x5eed);
  while (host.totalTime() < budget) {
    // Now and then the best result starts afresh, or is missing altogether.
    const auto r = random() % 10;
    if (r == 0) writeEmptyHighScores(setup.folder);
    if (r == 1) std::filesystem::remove(setup.folder / kHighScoresFileName);
    // Takes the new baseline, so that the rewrite or removal above isn't counted as a save.
    highScores = checkHighScoreFile(setup.folder, problems);

    ++report.runs;
    auto pc = std::make_unique<Pc>(host);
    // Built on *pc and declared after it, so it is destroyed first.
    auto ownGame = std::make_unique<Game>(*pc);
    game = ownGame.get();
    host.startRun(*game);
    try {
      // Keeps start-up from being checked or reported under the previous run's last entry.
      entry = Entry::Exit;
      Entry next = startUp(*game);
      while (next != Entry::Exit) {
        entry = next;
        host.enter(next);
        ++report.entries[next];
        if (next == Entry::CompleteLevel) {
          const float level = game->session.level;
          // Level 3 counts under 3; level 0 or 12 counts under 0.
          ++report.completed[level >= 1 && level <= 9 ? static_cast<int>(level) : 0];
        }
        next = runEntry(*game, next);
      }
    } catch (const RuntimeError& error) {
      // A run-time error ends only this run; the outer loop starts another while budget remains.
      note(host.now(), std::string("run-time error \"") + errorMessage(error.code) + "\"");
    } catch (const HostExit&) {
    }
    for (const std::string& line : host.errorLines()) note(host.now(), "error line: " + line);
    // Cleared before ownGame is destroyed at the end of this pass, so `check` can't follow a
    // dangling pointer.
    game = nullptr;
  }
  problems.clear();
  checkHighScoreFile(setup.folder, problems);
  for (const std::string& p : problems) note(host.now(), p);
  report.machineTime = host.totalTime();
  report.keys = host.keysPressed();
  report.dumps = host.dumps();
  report.playTime = host.playTime();
  return report;
}

}  // namespace tmz::soak
