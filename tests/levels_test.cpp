// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped "Levels.dat": nine levels, read back with the game's own
// number reader, that meet the rules of play and get harder one by one.
#include <gtest/gtest.h>

#include "game/play_field.h"
#include "levels/level_checks.h"
#include "levels/level_figures.h"
#include "levels/level_source.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"
#include "support/game_folder.h"
#include "support/level_rows.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

using Grid = std::vector<int>;  // gridIndex(column, row), index 0 unused

std::vector<Grid> readShippedLevels() {
  LevelsFolder folder;
  TestPc t;
  Pc& pc = *t;
  openForInput(pc, "Levels.dat");
  std::vector<Grid> shipped(9, Grid(2395, 0));
  for (Grid& g : shipped) {
    for (int i = 1; i <= 2394; ++i) g[static_cast<std::size_t>(i)] = readNumber(pc);
  }
  // Nothing follows the ninth level.
  try {
    readNumber(pc);
    ADD_FAILURE() << "more than nine levels";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, ErrorCode::InputPastEndOfFile);
  }
  closeFile(pc);
  return shipped;
}

int at(const Grid& g, int column, int row) { return g[static_cast<std::size_t>(gridIndex(column, row))]; }

levels::Level parsedLevel(const LevelRows& rows) { return levels::readLevelSource(sourceText(rows)).level; }

TEST(Levels, ShippedFileHoldsNineLevelsFitForPlay) {
  const std::vector<Grid> shipped = readShippedLevels();
  int wallsBefore = 0;
  for (int n = 1; n <= 9; ++n) {
    const Grid& g = shipped[static_cast<std::size_t>(n - 1)];
    const LevelRows source = sourceLevel(n);
    int walls = 0, appleCells = 0;
    for (int r = 1; r <= 38; ++r) {
      for (int c = 1; c <= 63; ++c) {
        const int v = at(g, c, r);
        ASSERT_TRUE(v == 0 || v == 1) << "level " << n << " cell " << c << "," << r;
        ASSERT_EQ(v, cellValue(source, c, r)) << "level " << n << " is built from its source";
        const bool border = r == 1 || r == 38 || c == 1 || c == 63;
        if (border) {
          EXPECT_EQ(v, 1) << "level " << n << " border at " << c << "," << r;
        }
        walls += v == 1;
        appleCells += !border && v == 0;
      }
    }
    // A clear run from the start cell to the right.
    for (int c = 4; c <= 12; ++c) EXPECT_EQ(at(g, c, 8), 0) << "level " << n << " column " << c;
    EXPECT_GT(appleCells, 2196 / 2) << "level " << n;
    // An open field first, then more walls with every level.
    if (n == 1) {
      EXPECT_EQ(walls, 2 * 63 + 2 * 36);
    }
    EXPECT_GT(walls, wallsBefore) << "level " << n;
    wallsBefore = walls;
  }
}

TEST(Levels, EveryLevelIsHarderToGetAroundThanTheOneBefore) {
  std::vector<levels::LevelFigures> figures;
  for (int n = 1; n <= 9; ++n) figures.push_back(levels::levelFigures(parsedLevel(sourceLevel(n))));
  // Every apple cell reachable, few out of reach, no longest path shrinking.
  for (const levels::LevelProblem& p : levels::checkLevels(figures)) {
    ADD_FAILURE() << "level " << p.level << ": " << p.message;
  }
  // The open rooms take the worm least far; then the 3-wide maze of level 8
  // and the 2-wide one of level 9, with level 7 between the rooms and them.
  for (int n = 1; n <= 6; ++n) {
    EXPECT_LT(figures[static_cast<std::size_t>(n - 1)].meanPath, figures[6].meanPath) << "level " << n;
  }
  EXPECT_LT(figures[6].meanPath, figures[7].meanPath);
  EXPECT_LT(figures[7].meanPath, figures[8].meanPath);
}

}  // namespace
}  // namespace tmz::test
