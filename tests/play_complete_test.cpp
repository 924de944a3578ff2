// SPDX-License-Identifier: GPL-3.0-or-later
// The fifteenth apple: the completion screen, its frames and tunes, the
// bonuses counted up, and the next level or the end of the game.
#include <gtest/gtest.h>

#include <string>

#include "support/field_reading.h"
#include "support/game_run.h"
#include "support/level_rows.h"

namespace tmz::test {
namespace {

// Fourteen apples eaten already, and the fifteenth under the waiting head:
// the first step of the level completes it.
RunSetup fifteenthAppleAtOnce(float level = 1, float elapsedSeconds = -1) {
  RunSetup setup;
  setup.beforeEntry = [level, elapsedSeconds, first = true](Entry e, Game& game) mutable {
    GameSession& s = game.session;
    if (e == Entry::StartLevel && s.level == 0) s.level = level - 1;
    if (e == Entry::PlayLoop && first) {
      first = false;
      s.applesEaten = 14;
      s.appleCol = 4;
      s.appleRow = 8;
    }
    if (e == Entry::CompleteLevel && elapsedSeconds >= 0) s.elapsedSeconds = elapsedSeconds;
  };
  return setup;
}

TEST(CompleteLevel, ScreenShowsTextsFramesAndCountsUpTheBonuses) {
  // Completed inside the first tick: elapsedSeconds is 0, counted as one
  // tick, so the time bonus is 2500. The count-up takes about 70 s.
  LevelsFolder folder;
  GameRun run = runGame(folder,
                        "key enter\nwait 500\nscreen frames\nwait 29500\nscreen counting\nwait 60000\n"
                        "screen done\nkey enter\nwait 500\nscreen next\n",
                        fifteenthAppleAtOnce());
  const Picture& f = run.screens.at("frames");
  struct Text {
    int row, column;
    const char* text;
    int color;
  };
  const Text texts[] = {
      {4, 12, "CONGRATULATIONS", 39},
      {6, 6, "YOU HAVE COMPLETED THE LEVEL", 44},
      {12, 7, "NOW IT'S TIME FOR LEVEL 2 ", 48},
      {16, 8, "Time Bonus:", 50},
      {18, 7, "Level Bonus:", 50},
      {20, 7, "Total Score:", 50},
      {23, 13, "PRESS ENTER", 52},
  };
  for (const Text& t : texts) {
    EXPECT_EQ(textAt(f, t.row, t.column, static_cast<int>(std::string(t.text).size())), t.text);
    EXPECT_EQ(textCellColor(f, t.row, t.column), t.color) << t.text;
  }
  // The four outlines; colour numbers keep their low 8 bits.
  EXPECT_EQ(pixelAt(f, 75, 25), 41);
  EXPECT_EQ(pixelAt(f, 74, 25), 40);
  EXPECT_EQ(pixelAt(f, 35, 90), 50);
  EXPECT_EQ(pixelAt(f, 34, 90), 96);
  EXPECT_EQ(pixelAt(f, 150, 150), 0);                       // the screen was cleared
  EXPECT_TRUE(toneStarted(run, 1193180 / 523, 0, ms(50)));  // C3 opens the completion tune
  // Half-way through, the time bonus counter has run part of the way.
  const int counted = std::stoi(textAt(run.screens.at("counting"), 16, 20, 6));
  EXPECT_GT(counted, 100);
  EXPECT_LT(counted, 2400);
  const Picture& done = run.screens.at("done");
  EXPECT_EQ(textAt(done, 16, 20, 6), " 2500 ");
  EXPECT_EQ(textAt(done, 18, 20, 4), " 50 ");
  EXPECT_EQ(textAt(done, 20, 20, 6), " 2560 ");
  // Two lives came during the count; they show on the next level.
  const GameSession& s = run.session;
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(s.score, 2560);
  EXPECT_EQ(s.lives, 5);
  EXPECT_EQ(s.nextLifeAt, 3);
  const Picture& next = run.screens.at("next");
  EXPECT_EQ(textAt(next, 1, 29, 9), "Lives: 5 ");
  EXPECT_EQ(textCellColor(next, 1, 3), 52);
  const LevelRows level2 = sourceLevel(2);
  for (int r = 2; r <= 38; ++r) {
    for (int c = 1; c <= 63; ++c) {
      if (cellValue(level2, c, r) == 1) {
        ASSERT_EQ(pixelAt(next, cellX(c) + 4, cellY(r) + 4), 15) << c << "," << r;
      }
    }
  }
}

TEST(CompleteLevel, TimeAndLevelBonusesFollowTicksAndLevel) {
  struct Case {
    float level, elapsed;
    const char* timeBonus;  // six cells from column 20
    const char* levelBonus;
    float score;
  };
  const Case cases[] = {
      {1, 10, " 250  ", " 50 ", 310},
      {1, 3000, "      ", " 50 ", 60},  // more than 2500 ticks: no count at all
      {9, 3000, "      ", " 450 ", 460},
  };
  for (const Case& c : cases) {
    LevelsFolder folder;
    GameRun run = runGame(folder, "key enter\nwait 20000\nscreen done\nkey enter\nwait 200\n",
                          fifteenthAppleAtOnce(c.level, c.elapsed));
    const Picture& done = run.screens.at("done");
    EXPECT_EQ(textAt(done, 16, 20, 6), c.timeBonus) << c.elapsed;
    EXPECT_EQ(textAt(done, 18, 20, 4 + (c.level > 1)), c.levelBonus) << c.level;
    EXPECT_EQ(run.session.score, c.score) << c.level << " " << c.elapsed;
    // The frame around it covers the blank after a two-digit number.
    const std::string announce = "NOW IT'S TIME FOR LEVEL" + numberText(c.level + 1);
    EXPECT_EQ(textAt(done, 12, 7, static_cast<int>(announce.size())), announce);
    // After level 9 the game is won: no level 10 is set up.
    EXPECT_EQ(entryCount(run, Entry::HighScoreEntry), c.level == 9 ? 1 : 0) << c.level;
    EXPECT_EQ(run.session.level, c.level + 1) << c.level;
  }
}

TEST(CompleteLevel, EnterTypedDuringTheCountUpSkipsTheLastWait) {
  LevelsFolder folder;
  GameRun run = runGame(folder, "key enter\nwait 5000\nkey enter\nwait 25000\n", fifteenthAppleAtOnce(1, 10));
  EXPECT_EQ(entryCount(run, Entry::StartLevel), 2);
  EXPECT_EQ(run.session.level, 2);
}

TEST(CompleteLevel, PlusOnLevelNineEndsTheGame) {
  // "+" nine times: levels 2 to 9 without bonuses, then the end.
  LevelsFolder folder;
  GameRun run = runGame(folder, "key enter\nwait 10\nkey + + + + + + + +\nwait 1000\nscreen nine\nkey +\nwait 500\n");
  const Picture& nine = run.screens.at("nine");
  const LevelRows level9 = sourceLevel(9);
  for (int r = 2; r <= 38; ++r) {
    for (int c = 1; c <= 63; ++c) {
      const int want = cellValue(level9, c, r) == 1 ? 15 : 0;
      ASSERT_EQ(pixelAt(nine, cellX(c) + 4, cellY(r) + 4), want) << c << "," << r;
    }
  }
  EXPECT_EQ(entryCount(run, Entry::StartLevel), 10);
  EXPECT_EQ(entryCount(run, Entry::CompleteLevel), 0);
  EXPECT_EQ(entryAfter(run, Entry::StartLevel), Entry::HighScoreEntry);
  EXPECT_EQ(run.session.level, 10);
  EXPECT_EQ(run.session.score, 0);
}

}  // namespace
}  // namespace tmz::test
