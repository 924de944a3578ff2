// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped recording of a complete game, replayed: the whole game, from
// the menu through the nine levels and the name entry to END, must play
// exactly as it did when it was recorded. A change to how the game plays
// fails here, at the first step that differs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "program/game_replay.h"

namespace tmz::test {
namespace {

const std::string kFixture = std::string(TMZ_SOURCE_DIR) + "/tests/fixtures/complete_game.tmzrec";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CompleteGame, TheShippedRecordingReplaysStepByStep) {
  const Recording recording = parseRecording(readFile(kFixture), kFixture);
  MemoryFiles game({{"Levels.dat", readFile(std::string(TMZ_GAME_DIR) + "/Levels.dat")}});
  MemoryFiles files = replayFiles(recording, game, kFixture);
  HeadlessHost host({}, 0, files);
  const ReplayOutcome outcome = replayGame(host, recording, kFixture);
  ASSERT_TRUE(outcome.matches()) << outcome.difference;

  // Every level completed, each completion screen the same to the pixel
  // (the replay has checked each digest against its recorded one).
  int completed = 0;
  for (const RecordingLine& line : recording.events) {
    if (line.text.rfind("completed ", 0) == 0) {
      ++completed;
      EXPECT_NE(line.text.find(" level=" + std::to_string(completed) + " "), std::string::npos) << line.text;
    }
  }
  EXPECT_EQ(completed, 9);
  EXPECT_EQ(outcome.run.result.exit, "0");
  EXPECT_EQ(outcome.run.result.level, 10);
  EXPECT_EQ(outcome.run.result.score, 4343);
  EXPECT_EQ(outcome.run.result.lives, 7);
  // "AUTOPLAY" and 4343 / 5, as the game writes them.
  EXPECT_EQ(files.contents.at("High.dat"),
            " 65 \r\n 85 \r\n 84 \r\n 79 \r\n 80 \r\n 76 \r\n 65 \r\n 89 \r\n 32 \r\n 32 \r\n 868.6 \r\n");
}

}  // namespace
}  // namespace tmz::test
