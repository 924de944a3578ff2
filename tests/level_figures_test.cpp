// SPDX-License-Identifier: GPL-3.0-or-later
// How far apart apples land on a level, against how far the worm goes in an
// apple's life.
#include "levels/level_figures.h"

#include <gtest/gtest.h>

#include "levels/level_source.h"
#include "support/level_rows.h"

namespace tmz::test {
namespace {

using levels::kFigureSpeeds;
using levels::LevelFigures;

levels::Level parsed(const LevelRows& rows) {
  levels::LevelSource source = levels::readLevelSource(sourceText(rows));
  // Fixtures may leave the border open; nothing else may be wrong.
  for (const levels::SourceProblem& p : source.problems) {
    EXPECT_NE(p.message.find("border"), std::string::npos) << p.line << ":" << p.column << ": " << p.message;
  }
  return source.level;
}

// Floor on rows 8, 10, ... (n rows, columns 2..62) joined end to end into one
// corridor, walls elsewhere: 61n + n - 1 cells in a line, from column 2, row 8.
LevelRows serpentine(int n) {
  LevelRows rows = walledLevel('#');
  for (int i = 0; i < n; ++i) {
    const std::size_t row = static_cast<std::size_t>(7 + 2 * i);
    rows[row] = "#" + std::string(61, '.') + "#";
    if (i + 1 < n) rows[row + 1][i % 2 == 0 ? 61 : 1] = '.';
  }
  return rows;
}

// Ordered pairs of a line of n cells lying more than d apart.
double lineShareBeyond(int n, int d) {
  double far = 0;
  for (int k = d + 1; k < n; ++k) far += 2.0 * (n - k);
  return far / (static_cast<double>(n) * n);
}

TEST(LevelFigures, StepsWithinAnAppleLifeAtEverySpeed) {
  // 269 clock ticks of 65 536 cycles against steps of 9 - speed frames.
  const int steps[] = {129, 147, 172, 206, 258, 344, 517, 1034};
  for (int speed = 1; speed <= 8; ++speed) {
    EXPECT_EQ(levels::stepsWithinAppleLife(speed), steps[speed - 1]) << speed;
  }
}

TEST(LevelFigures, PathsBetweenAppleCells) {
  LevelRows crossing = walledLevel('#');
  crossing[7].replace(3, 3, ".2.");  // a cell of value 2 between two floor cells
  LevelRows allFloor(38, std::string(63, '.'));
  const int five = 5 * 61 + 4;
  struct Case {
    const char* name;
    LevelRows rows;
    int appleCells;
    double mean;
    int longest;
    std::array<double, kFigureSpeeds.size()> outOfReach;
  };
  const Case cases[] = {
      // The worm crosses the 2, but no apple lands on it.
      {"crossing", crossing, 2, 1.0, 2, {0, 0, 0}},
      // Apples stay off the outermost ring even when it is floor.
      {"all floor", allFloor, 61 * 36, (61.0 * 61 - 1) / (3 * 61) + (36.0 * 36 - 1) / (3 * 36), 95, {0, 0, 0}},
      {"three rows", serpentine(3), 185, (185.0 * 185 - 1) / (3 * 185), 184, {lineShareBeyond(185, 129), 0, 0}},
      {"five rows",
       serpentine(5),
       five,
       (1.0 * five * five - 1) / (3 * five),
       five - 1,
       {lineShareBeyond(five, 129), lineShareBeyond(five, 258), 0}},
  };
  for (const Case& c : cases) {
    const LevelFigures f = levels::levelFigures(parsed(c.rows));
    EXPECT_EQ(f.appleCells, c.appleCells) << c.name;
    EXPECT_TRUE(f.unreachable.empty()) << c.name;
    EXPECT_NEAR(f.meanPath, c.mean, 1e-9) << c.name;
    EXPECT_EQ(f.longestPath, c.longest) << c.name;
    for (std::size_t s = 0; s < kFigureSpeeds.size(); ++s) {
      EXPECT_NEAR(f.outOfReach[s], c.outOfReach[s], 1e-12) << c.name << " speed " << kFigureSpeeds[s];
    }
  }
}

TEST(LevelFigures, FloorWalledOffFromTheStartIsKeptApart) {
  LevelRows rows = walledLevel('.');
  // A ring of 14 walls closing in 3 x 2 floor cells at columns 41..43, rows 21..22.
  for (std::size_t r = 19; r <= 22; ++r) rows[r].replace(39, 5, "#####");
  rows[20].replace(40, 3, "...");
  rows[21].replace(40, 3, "...");
  const LevelFigures f = levels::levelFigures(parsed(rows));
  ASSERT_EQ(f.unreachable.size(), 6u);
  EXPECT_EQ(f.unreachable.front(), (levels::Cell{41, 21}));
  EXPECT_EQ(f.appleCells, 61 * 36 - 14 - 6);
  EXPECT_EQ(f.longestPath, 95);
}

}  // namespace
}  // namespace tmz::test
