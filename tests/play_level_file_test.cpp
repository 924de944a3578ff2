// SPDX-License-Identifier: GPL-3.0-or-later
// "Levels.dat" as startLevel reads it: the levels passed over, cells that
// are neither floor nor wall, and the files that end the game.
#include <gtest/gtest.h>

#include <optional>

#include "support/field_reading.h"
#include "support/game_run.h"
#include "support/level_rows.h"

namespace tmz::test {
namespace {

TEST(LevelFile, BrokenFilesEndTheGameWithTheirMessage) {
  LevelRows overflowing = walledLevel('.');
  const std::string level = levelsFileText({walledLevel('.')});
  std::string big = levelsFileText({overflowing});
  // Row 30, column 2 holds 40000; the rows above it are already drawn.
  const std::size_t row30 = [&] {
    std::size_t at = 0;
    for (int r = 1; r < 30; ++r) at = big.find('\n', at) + 1;
    return at;
  }();
  big.replace(row30 + 2, 1, "40000");
  struct Case {
    const char* name;
    std::optional<std::string> file;
    const char* keys;  // pressed in play
    const char* message;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "space", "File not found"},
      {"one number short", level.substr(0, level.size() - 4) + "\r\n", "space", "Input past end of file"},
      {"no level 2", level, "+", "Input past end of file"},
      {"overflow", big, "space", "Overflow"},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    if (c.file) folder.write("Levels.dat", *c.file);
    GameRun run = runGame(folder, std::string("key enter\nwait 10\nkey ") + c.keys +
                                      "\nwait 500\nscreen error\nwait 1000\nkey space\nwait 2000\n");
    EXPECT_EQ(run.status, 255) << c.name;
    const Picture& p = run.screens.at("error");
    EXPECT_TRUE(showsText(p, c.message)) << c.name;
    if (std::string(c.name) == "overflow") {
      EXPECT_EQ(pixelAt(p, cellX(63) + 2, cellY(29) + 2), 15) << "read before the error";
      EXPECT_EQ(pixelAt(p, cellX(63) + 2, cellY(31) + 2), 0) << "never read";
    }
  }
}

TEST(LevelFile, OtherCellValuesAreNotDrawnNotWallsAndNeverGetTheApple) {
  // Level 1 has a wall across column 30; level 2 has 2s there instead, so
  // after "+" the wall still shows, yet the worm runs through it.
  LevelRows walled = walledLevel('.'), marked = walledLevel('.');
  for (int r = 1; r < 37; ++r) {
    walled[static_cast<std::size_t>(r)][29] = '#';
    marked[static_cast<std::size_t>(r)][29] = '2';
  }
  walled[7][29] = '.';  // a way through on row 8 for level 1's own test
  LevelsFolder folder;
  folder.write("Levels.dat", levelsFileText({walled, marked}));
  GameRun run = runGame(folder, "key enter\nwait 10\nkey +\nwait 100\nkey right\nwait 2000\nscreen s\n");
  const GameSession& s = run.session;
  EXPECT_EQ(s.level, 2);
  EXPECT_GT(s.headX, 5 * 30);
  EXPECT_EQ(entryCount(run, Entry::LoseLife), 0);
  EXPECT_EQ(s.levelGrid[gridIndex(30, 20)], 2);
  EXPECT_EQ(pixelAt(run.screens.at("s"), cellX(30) + 2, cellY(20) + 2), 15);
  EXPECT_NE(s.appleCol, 30);
}

TEST(LevelFile, EachLevelIsReadAfterTheOnesBeforeIt) {
  // Three levels that differ in one wall; "+" twice sets up the third.
  std::vector<LevelRows> levels(3, walledLevel('.'));
  for (std::size_t n = 0; n < 3; ++n) levels[n][20][10 + 10 * n] = '#';
  LevelsFolder folder;
  folder.write("Levels.dat", levelsFileText(levels));
  GameRun run = runGame(folder, "key enter\nwait 10\nkey + +\nwait 200\nscreen s\n");
  const GameSession& s = run.session;
  EXPECT_EQ(s.level, 3);
  EXPECT_EQ(s.levelGrid[gridIndex(31, 21)], 1);
  EXPECT_EQ(s.levelGrid[gridIndex(21, 21)], 0);
  // The third level is painted over the second.
  const Picture& p = run.screens.at("s");
  EXPECT_EQ(pixelAt(p, cellX(31) + 2, cellY(21) + 2), 15);
  EXPECT_EQ(pixelAt(p, cellX(21) + 2, cellY(21) + 2), 0);
}

}  // namespace
}  // namespace tmz::test
