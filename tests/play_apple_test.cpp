// SPDX-License-Identifier: GPL-3.0-or-later
// Apples: eaten for points and growth, moved after 15 ticks, placed only on
// free cells, and the extra lives every 1000 points.
#include <gtest/gtest.h>

#include "support/apple_cells.h"
#include "support/field_reading.h"
#include "support/game_run.h"
#include "support/level_rows.h"

namespace tmz::test {
namespace {

// Head beads on a row (worm colours only).
int beadsOnRow(const Picture& p, int row) {
  int n = 0;
  for (int c = 1; c <= 63; ++c) {
    const int color = beadColor(p, c, row);
    n += color >= 32 && beadAt(p, c, row, color);
  }
  return n;
}

// The middle of step `step` (from 0) at `framesPerStep`, in script ms.
int midStepMs(int step, int framesPerStep) { return (2 * step * framesPerStep + framesPerStep) * 1000 / 140; }

// The machine time of the n-th tick of the apple timer armed at time 0.
MachineTime timerTick(int n) { return static_cast<MachineTime>(n) * 18 * kClockTickCycles; }

// Puts the apple under the waiting head, so the first step eats it.
void appleUnderHead(Game& game) {
  game.session.appleCol = 4;
  game.session.appleRow = 8;
}

TEST(Apple, EatenAppleScoresAppleScoreAndGrowsTheWormByGrowth) {
  // An apple ahead on row 8, and the next one elsewhere.
  const Hundredths start =
      startTimeWithFirstApple([](int column, int row) { return row == 8 && column >= 8 && column <= 20; });
  const auto cells = randomCells(start, 2);
  ASSERT_NE(cells[1].second, 8);
  const int column = cells[0].first;
  struct Case {
    float speed, growth;
    float score, length;
  };
  for (const Case& c : {Case{5, 5, 10, 10}, Case{8, 1, 9, 5}, Case{2, 10, 12, 15}}) {
    const int frames = static_cast<int>(9 - c.speed);
    // Eaten at the start of step column - 3; then growth + 3 steps more.
    const int end = midStepMs(column + static_cast<int>(c.growth), frames);
    LevelsFolder folder;
    RunSetup setup;
    setup.settings.speed = c.speed;
    setup.settings.growth = c.growth;
    setup.startTime = start;
    GameRun run =
        runGame(folder, "key enter\nwait 10\nkey right\nwait " + std::to_string(end - 10) + "\nscreen s\n", setup);
    const GameSession& s = run.session;
    EXPECT_EQ(s.score, c.score) << c.growth;
    EXPECT_EQ(s.applesEaten, 1) << c.growth;
    EXPECT_EQ(s.wormLength, c.length) << c.growth;
    const Picture& p = run.screens.at("s");
    EXPECT_EQ(textAt(p, 1, 3, 7 + static_cast<int>(numberText(c.score).size()) + 1),
              "Scores:" + numberText(c.score) + " ");
    // Between two steps the new head is not drawn yet: length - 1 beads.
    EXPECT_EQ(beadsOnRow(p, 8), static_cast<int>(c.length) - 1) << c.growth;
    EXPECT_TRUE(appleAt(p, cells[1].first, cells[1].second)) << c.growth;
  }
}

TEST(Apple, UneatenAppleMovesAtTheFifteenthTickCountingTheAgeCarriedIn) {
  struct Case {
    float ageBefore;  // appleAge as startLevel finds it
    int moveTick;
  };
  for (const Case& c : {Case{0, 15}, Case{10, 5}, Case{14, 1}}) {
    const MachineTime move = timerTick(c.moveTick);
    const auto before = static_cast<int>(move * 1000 / kInputClockHz) - 20;
    LevelsFolder folder;
    RunSetup setup;
    setup.beforeEntry = [&c](Entry e, Game& game) {
      if (e == Entry::StartLevel) game.session.appleAge = c.ageBefore;
    };
    GameRun run = runGame(
        folder, "key enter\nwait " + std::to_string(before) + "\nscreen before\nwait 40\nscreen after\n", setup);
    const auto [column, row] = firstApple(kNoon);
    EXPECT_TRUE(appleAt(run.screens.at("before"), column, row)) << c.ageBefore;
    const Picture& after = run.screens.at("after");
    ASSERT_EQ(appleCells(after).size(), 1u) << c.ageBefore;
    EXPECT_NE(appleCells(after)[0], std::make_pair(column, row)) << c.ageBefore;
    // The old cell lost its 12 apple pixels.
    for (const auto& a : kApplePixels) EXPECT_EQ(pixelAt(after, cellX(column) + a[0], cellY(row) + a[1]), 0);
    EXPECT_EQ(run.session.appleAge, 0);
    EXPECT_EQ(run.session.elapsedSeconds, static_cast<float>(c.moveTick));
  }
}

TEST(Apple, ApplesGoOnlyOnFreeCellsAndMayComeBackToTheSameOne) {
  // One free cell; every other inner cell holds 2: crossable, not drawn,
  // never given an apple.
  LevelRows one = walledLevel('2');
  one[19][29] = '.';  // column 30, row 20
  LevelsFolder folder;
  folder.write("Levels.dat", levelsFileText({one}));
  GameRun run = runGame(folder, "key enter\nwait 1000\nscreen first\nwait 14500\nscreen moved\n");
  EXPECT_TRUE(appleAt(run.screens.at("first"), 30, 20));
  EXPECT_TRUE(appleAt(run.screens.at("moved"), 30, 20));
  EXPECT_EQ(run.session.elapsedSeconds, 15);  // it was moved once
}

TEST(Apple, AFieldWithNoFreeCellGetsNoAppleButPlayGoesOn) {
  LevelsFolder folder;
  folder.write("Levels.dat", levelsFileText({walledLevel('2'), walledLevel('.')}));
  float elapsedOnLevel1 = -1;
  RunSetup setup;
  setup.beforeEntry = [&elapsedOnLevel1](Entry e, Game& game) {
    if (e == Entry::StartLevel && game.session.level == 1) elapsedOnLevel1 = game.session.elapsedSeconds;
  };
  // Past the 15th tick, when the timer tries again, then right and "+".
  GameRun run =
      runGame(folder, "key enter\nwait 15500\nkey right\nwait 500\nscreen none\nkey +\nwait 200\nscreen next\n", setup);
  const Picture& none = run.screens.at("none");
  EXPECT_TRUE(appleCells(none).empty());
  for (std::uint8_t v : none.pixels) ASSERT_NE(v, 12);
  EXPECT_GT(beadsOnRow(none, 8), 3);  // the worm moves over the 2 cells
  EXPECT_EQ(elapsedOnLevel1, 16);     // the timer ran on
  EXPECT_EQ(run.session.level, 2);
  EXPECT_EQ(appleCells(run.screens.at("next")).size(), 1u);
}

TEST(Apple, EveryThousandPointsGiveALifeWithItsTune) {
  struct Case {
    float score, nextLifeAt;  // before the apple of 10 points
    float lives, nextAfter;
  };
  const Case cases[] = {
      {990, 1, 4, 2},         // exactly 1000 counts
      {980, 1, 3, 1},         // 990: none yet
      {2995, 1, 6, 4},        // three thresholds at once
      {99995, 100, 4, 101},   // the last one
      {100990, 101, 3, 101},  // none after 100 000
  };
  for (const Case& c : cases) {
    LevelsFolder folder;
    RunSetup setup;
    setup.beforeEntry = [&c](Entry e, Game& game) {
      if (e != Entry::PlayLoop) return;
      game.session.score = c.score;
      game.session.nextLifeAt = c.nextLifeAt;
      appleUnderHead(game);
    };
    GameRun run = runGame(folder, "key enter\nwait 100\nscreen s\n", setup);
    const GameSession& s = run.session;
    EXPECT_EQ(s.score, c.score + 10) << c.score;
    EXPECT_EQ(s.lives, c.lives) << c.score;
    EXPECT_EQ(s.nextLifeAt, c.nextAfter) << c.score;
    EXPECT_EQ(textAt(run.screens.at("s"), 1, 29, 9), "Lives:" + numberText(c.lives) + " ") << c.score;
    // G4 then A4: the extra-life tune, in the background.
    const bool tune = c.lives > 3;
    EXPECT_EQ(toneStarted(run, 1193180 / 1568, 0, ms(2000)), tune) << c.score;
    EXPECT_EQ(toneStarted(run, 1193180 / 1760, 0, ms(2000)), tune) << c.score;
  }
}

}  // namespace
}  // namespace tmz::test
