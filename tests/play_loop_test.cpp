// SPDX-License-Identifier: GPL-3.0-or-later
// The movement loop: level set-up as START shows it, pacing, steering, the
// pause, the head colour and the level keys, on the game's own levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/apple_cells.h"
#include "support/field_reading.h"
#include "support/game_run.h"
#include "support/level_rows.h"

namespace tmz::test {
namespace {

// The rightmost cell of a row that shows a head bead (any worm colour).
int headColumn(const Picture& p, int row) {
  for (int c = 63; c >= 1; --c) {
    const int color = beadColor(p, c, row);
    if (color >= 32 && beadAt(p, c, row, color)) return c;
  }
  return 0;
}

// A start time whose first apple lies off row 8, so a run to the right
// along row 8 eats nothing.
Hundredths appleOffRow8() {
  return startTimeWithFirstApple([](int, int row) { return row != 8; });
}

TEST(PlayLoop, StartPaintsLevelOneStatusLineWormAndApple) {
  LevelsFolder folder;
  GameRun run = runGame(folder, "key enter\nwait 200\nscreen s\n");
  const Picture& p = run.screens.at("s");
  EXPECT_EQ(textAt(p, 1, 3, 10), "Scores: 0 ");
  EXPECT_EQ(textAt(p, 1, 29, 9), "Lives: 3 ");
  EXPECT_EQ(textCellColor(p, 1, 3), 52);
  EXPECT_EQ(textCellColor(p, 1, 29), 52);
  // Level 1 is walled only at its border; field row 1 shows below the text.
  const LevelRows level = sourceLevel(1);
  for (int r = 2; r <= 38; ++r) {
    for (int c = 1; c <= 63; ++c) {
      if (cellValue(level, c, r) == 1) {
        EXPECT_EQ(pixelAt(p, cellX(c) + 4, cellY(r) + 4), 15) << c << "," << r;
      }
    }
  }
  for (int c = 1; c <= 63; ++c) EXPECT_EQ(pixelAt(p, cellX(c) + 2, 8), 15) << c;
  // The worm waits at column 4, row 8, as one bead, corners untouched.
  const int head = beadColor(p, 4, 8);
  EXPECT_TRUE(beadAt(p, 4, 8, head));
  EXPECT_GE(head, 33);
  const auto [column, row] = firstApple(kNoon);
  EXPECT_TRUE(appleAt(p, column, row));
  EXPECT_EQ(appleCells(p).size(), 1u);
  const GameSession& s = run.session;
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.wormLength, 5);
  EXPECT_EQ(s.direction, 0);
  EXPECT_EQ(s.headX, 20);
  EXPECT_EQ(s.headY, 40);
  EXPECT_EQ(s.appleCol, column);
  EXPECT_EQ(s.appleRow, row);
}

TEST(PlayLoop, HeadMovesOneCellPerNineMinusSpeedFrames) {
  for (float speed : {1.0f, 2.0f, 5.0f, 8.0f}) {
    const int frames = static_cast<int>(9 - speed);
    // Seven steps of `frames` frames are 100 x frames ms; both shots fall
    // inside a frame.
    const std::string script =
        "key enter\nwait 10\nkey right\nwait 240\nscreen a\nwait " + std::to_string(100 * frames) + "\nscreen b\n";
    LevelsFolder folder;
    RunSetup setup;
    setup.settings.speed = speed;
    setup.startTime = appleOffRow8();
    GameRun run = runGame(folder, script, setup);
    const int a = headColumn(run.screens.at("a"), 8), b = headColumn(run.screens.at("b"), 8);
    EXPECT_GT(a, 4) << "speed " << speed;
    EXPECT_EQ(b - a, 7) << "speed " << speed;
    EXPECT_EQ(run.session.headY, 40);
  }
}

TEST(PlayLoop, StepsAreTakenAtTheStartOfARetrace) {
  // At speed 5 every step lasts 4 frames; the first ends at frame 4 and the
  // head is drawn there, so a shot just before frame 4 shows the waiting
  // colour and one just after shows the next.
  LevelsFolder folder;
  RunSetup setup;
  setup.settings.colors = 10;
  GameRun run = runGame(folder, "key enter\nwait 57\nscreen before\nwait 1\nscreen after\n", setup);
  EXPECT_EQ(beadColor(run.screens.at("before"), 4, 8), 32);
  EXPECT_EQ(beadColor(run.screens.at("after"), 4, 8), 33);
}

TEST(PlayLoop, SteeringRefusesTheReverseAndTakesOneKeyPerStep) {
  struct Case {
    const char* keys;  // pressed together, 300 ms after a first Right
    float direction;
    std::int16_t headX, headY;  // after four steps more
  };
  const Case cases[] = {
      {"left", 2, 20 + 5 * 9, 40},         // refused: still right
      {"a space tab", 2, 20 + 5 * 9, 40},  // ignored keys use up a step each
      {"up left", 4, 20 + 5 * 5 - 5 * 3, 35},
      {"down down", 3, 20 + 5 * 5, 40 + 5 * 4},
      {"up down", 1, 20 + 5 * 5, 40 - 5 * 4},
  };
  for (const Case& c : cases) {
    LevelsFolder folder;
    // Right in the first step, the keys in the sixth (300 ms is in the
    // fifth), then four steps more: nine steps in all.
    const std::string script = std::string("key enter\nwait 10\nkey right\nwait 290\nkey ") + c.keys + "\nwait 270\n";
    GameRun run = runGame(folder, script, startingAt(appleOffRow8()));
    EXPECT_EQ(run.session.direction, c.direction) << c.keys;
    EXPECT_EQ(run.session.headX, c.headX) << c.keys;
    EXPECT_EQ(run.session.headY, c.headY) << c.keys;
  }
}

TEST(PlayLoop, PauseHoldsWormAndTimerUntilATurnEnterOrEsc) {
  struct Case {
    const char* resume;  // keys pressed at 3.3 s, in the pause
    float direction;
  };
  const Case cases[] = {{"left up", 1}, {"enter", 2}, {"esc", 2}, {"right", 2}};
  for (const Case& c : cases) {
    LevelsFolder folder;
    const std::string script = std::string("key enter\nwait 10\nkey right\nwait 290\nkey enter\nwait 700\n") +
                               "screen held1\nwait 2300\nscreen held2\nkey " + c.resume + "\nwait 400\nscreen on\n";
    GameRun run = runGame(folder, script, startingAt(appleOffRow8()));
    const int held = headColumn(run.screens.at("held1"), 8);
    EXPECT_EQ(headColumn(run.screens.at("held2"), 8), held) << c.resume;
    // Three ticks fell in the pause; one of them is handled after it.
    EXPECT_EQ(run.session.elapsedSeconds, 1) << c.resume;
    EXPECT_EQ(run.session.direction, c.direction) << c.resume;
    EXPECT_EQ(entryCount(run, Entry::ShowTitle), 1) << c.resume;  // Esc in the pause only resumes
    EXPECT_TRUE(run.session.headX != 5 * held || run.session.headY != 40) << c.resume;
    // The low buzz of the pause: 37 Hz.
    EXPECT_TRUE(toneStarted(run, 1193180 / 37, ms(290), ms(400))) << c.resume;
  }
}

TEST(PlayLoop, EscLeavesForTheTitleWithTheFieldAndTheAppleLeftAsTheyAre) {
  LevelsFolder folder;
  GameRun run = runGame(folder, "key enter\nwait 10\nkey right\nwait 300\nkey esc\nwait 20000\nscreen t\n",
                        startingAt(appleOffRow8()));
  ASSERT_EQ(run.entries.back().entry, Entry::ShowMenu);
  EXPECT_EQ(entryCount(run, Entry::ShowTitle), 2);
  const Picture& p = run.screens.at("t");
  // The timer is off: the apple has not moved in 20 s.
  const GameSession& s = run.session;
  EXPECT_TRUE(appleAt(p, s.appleCol, s.appleRow));
  EXPECT_EQ(pixelAt(p, cellX(1) + 2, cellY(20) + 2), 15);
  // The step of the Esc still moved and drew the head.
  EXPECT_EQ(headColumn(p, 8), s.headX / 5);
}

TEST(PlayLoop, PlusAndMinusSetUpTheNextAndThePreviousLevel) {
  struct Case {
    const char* keys;  // one taken per step
    float level;
  };
  for (const Case& c : {Case{"+", 2}, Case{"+ + -", 2}, Case{"+ -", 1}, Case{"- +", 1}, Case{"- -", -1}}) {
    LevelsFolder folder;
    GameRun run = runGame(folder, std::string("key enter\nwait 10\nkey ") + c.keys + "\nwait 300\nscreen s\n");
    EXPECT_EQ(run.session.level, c.level) << c.keys;
    EXPECT_EQ(run.session.score, 0) << c.keys;
    if (c.level < 1) continue;
    // The field shows the level set up last, over what was there.
    const LevelRows level = sourceLevel(static_cast<int>(c.level));
    const Picture& p = run.screens.at("s");
    for (int r = 2; r <= 38; ++r) {
      for (int c2 = 1; c2 <= 63; ++c2) {
        ASSERT_EQ(pixelAt(p, cellX(c2) + 4, cellY(r) + 4), cellValue(level, c2, r) == 1 ? 15 : 0) << c.keys;
      }
    }
  }
}

TEST(PlayLoop, HeadColourCyclesBetween32AndItsBound) {
  struct Case {
    float colors;
    int highest;
  };
  for (const Case& c : {Case{1, 33}, Case{10, 101}}) {
    // Speed 8 takes a step per frame; a shot in the middle of each frame
    // sees the waiting head's colour after that step.
    std::string script = "key enter\n";
    int at = 0;
    const int frames = 150;
    for (int f = 0; f < frames; ++f) {
      const int t = (2 * f + 1) * 1000 / 140;
      script += "wait " + std::to_string(t - at) + "\nscreen f" + std::to_string(f) + "\n";
      at = t;
    }
    LevelsFolder folder;
    RunSetup setup;
    setup.settings.speed = 8;
    setup.settings.colors = c.colors;
    GameRun run = runGame(folder, script, setup);
    std::vector<int> seen;
    for (int f = 0; f < frames; ++f) {
      const Picture& p = run.screens.at("f" + std::to_string(f));
      const int color = beadColor(p, 4, 8);
      EXPECT_TRUE(beadAt(p, 4, 8, color)) << "frame " << f;
      seen.push_back(color);
    }
    EXPECT_EQ(seen[0], 32) << "the first step draws before its colour update";
    EXPECT_EQ(seen[1], 33);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), c.highest) << c.colors;
    EXPECT_EQ(*std::min_element(seen.begin() + 1, seen.end()), 32) << c.colors;
    for (std::size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(std::abs(seen[i] - seen[i - 1]), 1) << i;
  }
}

}  // namespace
}  // namespace tmz::test
