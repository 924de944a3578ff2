// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recordings.h"

#include <fstream>
#include <sstream>

#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "host/script.h"
#include "program/game_recording.h"

namespace tmz::test {
namespace {

// START, then three crashes into the walls, then the HIGH SCORES screen.
constexpr const char* kLoseScript =
    "wait 1200\nkey enter\nwait 1000\nkey right\nwait 6000\nkey enter\nwait 1000\nkey down\nwait 4500\n"
    "key enter\nwait 1000\nkey left\nwait 8000\nkey enter\nwait 2000\n";
// Ends 1000 after the turn to the right, while the game is still being played.
constexpr const char* kCutScript = "wait 1200\nkey enter\nwait 1000\nkey right\nwait 1000\n";

}  // namespace

std::string readFile(const std::string& path) {
  // Binary mode keeps every byte, which hashes and comparisons depend on. A file that cannot be
  // opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string completeGame() { return readFile(std::string(TMZ_SOURCE_DIR) + "/tests/fixtures/complete_game.tmzrec"); }

std::string shippedLevels() { return readFile(std::string(TMZ_GAME_DIR) + "/Levels.dat"); }

std::string lostGame(int hundredths, bool cutShort) {
  MemoryFiles files;
  files.contents["Levels.dat"] = shippedLevels();
  // The codes spell AUTOPLAY and two blanks, and 868.6 is 4343 / 5, the stored form of that score.
  // With no points the lost game stays below it.
  files.contents["High.dat"] =
      " 65 \r\n 85 \r\n 84 \r\n 79 \r\n 80 \r\n 76 \r\n 65 \r\n 89 \r\n 32 \r\n 32 \r\n 868.6 \r\n";
  // The start time makes otherwise equal games differ, so tests pass a new number for each
  // recording that must not count as sent before.
  HeadlessHost host(parseScript(cutShort ? kCutScript : kLoseScript, "script"), hundredths, files);
  std::ostringstream out;
  recordGame(host, files, "headless", out);
  return out.str();
}

}  // namespace tmz::test
