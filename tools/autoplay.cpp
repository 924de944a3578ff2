// SPDX-License-Identifier: GPL-3.0-or-later
// autoplay: plays a whole game headless, reading the field from the screen
// and steering the worm, and writes the recording of it; or tells, for each
// level, whether every cell an apple can land on is within reach.
//
//   autoplay [--speed N] [--start-time HH:MM:SS.hh] [--name NAME] [--folder DIR] [--record FILE]
//   autoplay --check-levels [--folder DIR]
//
// DIR (default: the current folder) holds "Levels.dat" and "High.dat"; the
// game plays on copies of them in memory, so neither file changes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/autoplay_host.h"
#include "autoplay/level_reach.h"
#include "host/game_file_names.h"
#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "program/command_line.h"
#include "program/game_recording.h"
#include "program/game_replay.h"

namespace {

using namespace tmz;

// What the command line asks for; a member keeps its value from here when its option is not given.
// An empty recordPath means that no recording is written to disk.
struct Options {
  autoplay::PlayerSetup player;
  // Noon: an hour has 360000 hundredths of a second, so this is 4320000.
  Hundredths startTime = 12 * 360000;
  std::string folder = ".";
  std::string recordPath;
  bool checkLevels = false;
};

// Never returns, so readOptions can use a value right after its check, as it does with the parsed
// start time.
[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "autoplay: " << problem << "\n"
            << "usage: autoplay [--speed N] [--start-time HH:MM:SS.hh] [--name NAME] [--folder DIR] [--record FILE]\n"
            << "       autoplay --check-levels [--folder DIR]\n";
  std::exit(2);
}

Options readOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves the loop's own index onto it, so the loop does not read it
    // again as an option. For "--speed 3" at index 1, i becomes 2 here and the loop goes on at 3.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage("option " + a + " needs a value");
      return argv[++i];
    };
    if (a == "--speed") {
      const std::string v = value();
      o.player.speed = std::atoi(v.c_str());
      // atoi stops at the first character that is no digit, so "5x" would pass as 5; the length
      // check refuses it, and "05" too.
      if (o.player.speed < 1 || o.player.speed > 8 || v.size() != 1) usage("the speed is 1 to 8, not " + v);
    } else if (a == "--start-time") {
      const std::string v = value();
      const std::optional<Hundredths> t = parseTimeOfDay(v);
      if (!t) usage("the start time is HH:MM:SS.hh, not " + v);
      o.startTime = *t;
    } else if (a == "--name") {
      o.player.name = value();
      if (o.player.name.empty() || o.player.name.size() > 10) usage("the name has 1 to 10 characters");
    } else if (a == "--folder") {
      o.folder = value();
    } else if (a == "--record") {
      o.recordPath = value();
    } else if (a == "--check-levels") {
      o.checkLevels = true;
    } else {
      usage("unknown option " + a);
    }
  }
  return o;
}

// Reads in binary so that the bytes arrive unchanged, and ends the program with status 2 if the
// file does not open.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "autoplay: cannot read " << path << "\n";
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

// Prints one row for each level, with the cells out of reach as (column,row). The result is 0 only
// if the file holds at least nine levels and none of them has such a cell; levels past the ninth
// count as well.
int checkLevels(const std::string& levelsText) {
  const std::vector<levels::Level> all = autoplay::readLevelsFile(levelsText);
  bool allReachable = all.size() >= 9;
  std::printf("level  apple cells  out of reach from the start\n");
  for (std::size_t n = 0; n < all.size(); ++n) {
    const autoplay::LevelReach reach = autoplay::levelReach(all[n]);
    std::printf("%5zu  %11d  %d", n + 1, reach.appleCells, static_cast<int>(reach.unreachable.size()));
    for (const levels::Cell& c : reach.unreachable) std::printf(" (%d,%d)", c.column, c.row);
    std::printf("\n");
    allReachable = allReachable && reach.unreachable.empty();
  }
  std::printf(allReachable ? "every cell an apple can land on is reachable from the start cell, on every level\n"
                           : "some cells an apple can land on cannot be reached\n");
  return allReachable ? 0 : 1;
}

}  // namespace

// Plays and records one game, replays the recording, prints the figures and then saves it if
// asked. The status is 0 for a won game with a matching replay, 1 for anything less, 2 for bad
// options or unreadable input and 3 if the recording cannot be written.
int main(int argc, char** argv) {
  const Options o = readOptions(argc, argv);
  const std::string levelsText = readFile(o.folder + "/Levels.dat");
  // Comes before High.dat is read, so the level check needs only Levels.dat.
  if (o.checkLevels) return checkLevels(levelsText);
  const std::string highScores = readFile(o.folder + "/High.dat");

  MemoryFiles files({{kLevelsFileName, levelsText}, {kHighScoresFileName, highScores}});
  HeadlessHost inner({}, o.startTime, files);
  autoplay::AutoplayHost player(inner, o.player);
  std::ostringstream recordingText;
  const auto wallStart = std::chrono::steady_clock::now();
  // The game runs against the player, which wraps the headless host. The callback hands each Entry
  // to the player as the game runs, and the recording collects in memory.
  const TracedRun run =
      recordGame(player, files, "headless", recordingText, [&player](Entry entry, Game&) { player.entered(entry); });
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  // The recording must replay to the same end.
  const std::string text = recordingText.str();
  const Recording recording = parseRecording(text, "the recording");
  // Only the levels are put in here; replayFiles makes the files for the replay from them and the
  // recording.
  MemoryFiles shipped({{kLevelsFileName, levelsText}});
  MemoryFiles replayed = replayFiles(recording, shipped, "the recording");
  // A plain headless host without the autoplayer: the replay must reach the same end from the
  // recording alone, starting at the time of day in its header.
  HeadlessHost replayHost({}, recording.header.startTimeOfDay, replayed);
  const auto replayStart = std::chrono::steady_clock::now();
  const ReplayOutcome outcome = replayGame(replayHost, recording, "the recording");
  const double replaySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - replayStart).count();

  const autoplay::PlayerTally& tally = player.tally();
  // Game time comes from the machine cycle at which the run ended, so it does not depend on how
  // fast this computer played.
  const double gameSeconds = cyclesToSeconds(run.end.at.cycle);
  std::printf("speed %d: %d levels completed, %d crashes, score %.0f, lives %.0f, exit %s\n", o.player.speed,
              tally.levelsCompleted, tally.crashes, run.result.score, run.result.lives, run.result.exit.c_str());
  // Minutes and seconds drop the fraction: 754.3 s is printed as 12:34.
  std::printf("game time %.1f s (%d:%02d), wall time %.2f s to play, %.2f s to replay\n", gameSeconds,
              static_cast<int>(gameSeconds) / 60, static_cast<int>(gameSeconds) % 60, wallSeconds, replaySeconds);
  std::printf("recording: %zu keys, %zu lines, %zu bytes; replay %s\n", recording.keys.size(),
              recording.events.size() + 7, text.size(), outcome.matches() ? "matches" : "DIFFERS");
  if (!outcome.matches()) std::printf("%s\n", outcome.difference.c_str());

  // Saved even when the game was lost or the replay differs, so that such a run can be looked
  // into.
  if (!o.recordPath.empty()) {
    std::ofstream out(o.recordPath, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open or write leaves the stream in a failed state, and flushing first pushes out
    // buffered text, so this one check covers them all.
    if (!out.flush()) {
      std::cerr << "autoplay: cannot write " << o.recordPath << "\n";
      return 3;
    }
  }
  // Winning takes both: nine levels completed and a game that ended with exit "0".
  const bool won = tally.levelsCompleted == 9 && run.result.exit == "0";
  return won && outcome.matches() ? 0 : 1;
}
