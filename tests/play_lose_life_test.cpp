// SPDX-License-Identifier: GPL-3.0-or-later
// Crashes into walls, into the body and out of the field; the crash pause,
// the crash tune, "PRESS ENTER", the restarted level and the end of the game.
#include <gtest/gtest.h>

#include "support/apple_cells.h"
#include "support/field_reading.h"
#include "support/game_run.h"
#include "support/level_rows.h"

namespace tmz::test {
namespace {

// G2, the crash tune's first note.
constexpr std::uint32_t kCrashNote = 1193180 / 392;

TEST(LoseLife, WallCrashPausesPlaysTheTuneAndAsksForEnter) {
  // Up from row 8: the seventh move runs into the top wall, at 400 ms. The
  // crash pause lasts to the timer's first tick (0.99 s), the tune about 1 s.
  LevelsFolder folder;
  GameRun run = runGame(folder,
                        "key enter\nwait 10\nkey up\nwait 690\nscreen pause\nwait 800\nscreen tune\nwait 1000\n"
                        "screen enter\nwait 500\nkey enter\nwait 200\nscreen again\n",
                        startingAt(appleAwayFromStart()));
  const Picture& pause = run.screens.at("pause");
  // The body without its last tail cell; no bead on the wall.
  for (int r = 2; r <= 5; ++r) EXPECT_TRUE(beadAt(pause, 4, r, beadColor(pause, 4, r))) << r;
  for (int r = 6; r <= 8; ++r) EXPECT_EQ(beadColor(pause, 4, r), 0) << r;
  EXPECT_EQ(pixelAt(pause, 22, 9), 15);
  EXPECT_FALSE(showsText(pause, "PRESS ENTER"));
  EXPECT_FALSE(showsText(run.screens.at("tune"), "PRESS ENTER"));
  const Picture& enter = run.screens.at("enter");
  EXPECT_EQ(textAt(enter, 12, 15, 11), "PRESS ENTER");
  EXPECT_EQ(textCellColor(enter, 12, 15), 52);
  EXPECT_EQ(textAt(enter, 1, 29, 9), "Lives: 3 ");  // not updated until the restart
  EXPECT_TRUE(toneStarted(run, kCrashNote, ms(985), ms(1000)));
  EXPECT_FALSE(toneStarted(run, kCrashNote, 0, ms(985)));
  // Enter sets up level 1 again over the old worm and message.
  const Picture& again = run.screens.at("again");
  EXPECT_FALSE(showsText(again, "PRESS ENTER"));
  EXPECT_EQ(textAt(again, 1, 29, 9), "Lives: 2 ");
  EXPECT_EQ(beadColor(again, 4, 3), 0);
  EXPECT_TRUE(beadAt(again, 4, 8, beadColor(again, 4, 8)));
  const GameSession& s = run.session;
  EXPECT_EQ(s.lives, 2);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.wormLength, 5);
  EXPECT_EQ(s.direction, 0);
  EXPECT_EQ(entryCount(run, Entry::LoseLife), 1);
  EXPECT_EQ(entryCount(run, Entry::StartLevel), 2);
}

TEST(LoseLife, PressEnterShowsAtTheLastTickOfTheTunesA) {
  // The crash tune holds the game until the last player tick of its A,
  // 580 ticks after its first G starts; then "PRESS ENTER" shows and the
  // game reads its next key. Dumps just before and just after that tick.
  const std::string crash = "key enter\nwait 10\nkey up\n";
  LevelsFolder folder;
  const GameRun first = runGame(folder, crash + "wait 3000\n", startingAt(appleAwayFromStart()));
  MachineTime tune = 0;
  for (const SpeakerChange& c : first.speaker) {
    if (c.divisor == kCrashNote) {
      tune = c.at;
      break;
    }
  }
  ASSERT_GT(tune, 0u);
  const MachineTime last = tune + 580 * kPlayerTickCycles;
  // The first whole millisecond after machine time t.
  const auto msAfter = [](MachineTime t) {
    std::uint64_t m = t * 1000 / kInputClockHz;
    while (ms(m) <= t) ++m;
    return m;
  };
  const std::uint64_t before = msAfter(last - kPlayerTickCycles), after = msAfter(last);
  ASSERT_LT(ms(before), last);
  LevelsFolder again;
  const GameRun run = runGame(again,
                              crash + "wait " + std::to_string(before - 10) + "\nscreen before\nwait " +
                                  std::to_string(after - before) + "\nscreen after\nwait 500\n",
                              startingAt(appleAwayFromStart()));
  EXPECT_FALSE(showsText(run.screens.at("before"), "PRESS ENTER"));
  EXPECT_EQ(textAt(run.screens.at("after"), 12, 15, 11), "PRESS ENTER");
}

TEST(LoseLife, BodyCrashComesOnTheMoveBackIntoTheCellLeftFourMovesBefore) {
  struct Case {
    const char* keys;
    bool crash;
  };
  // A worm of 5 round a 2 x 2 square: right, down, left, up, then right
  // into its own fourth-last cell. Up instead leaves the square.
  for (const Case& c : {Case{"right down left up right", true}, Case{"right down left up up", false}}) {
    LevelsFolder folder;
    GameRun run = runGame(folder, std::string("key enter\nwait 10\nkey ") + c.keys + "\nwait 2490\nscreen s\n",
                          startingAt(appleAwayFromStart()));
    const GameSession& s = run.session;
    if (c.crash) {
      EXPECT_EQ(s.headX, 25);
      EXPECT_EQ(s.headY, 40);
      EXPECT_EQ(s.lives, 2);
      EXPECT_EQ(textAt(run.screens.at("s"), 12, 15, 11), "PRESS ENTER");
      // Crash at the fifth step, 286 ms; the pause ends at the tick.
      EXPECT_TRUE(toneStarted(run, kCrashNote, ms(985), ms(1000)));
    } else {
      EXPECT_EQ(entryCount(run, Entry::LoseLife), 1) << "only the top wall, later";
      EXPECT_EQ(s.headY, 5) << "ran up column 4 into the wall";
    }
  }
}

TEST(LoseLife, KeysTypedBeforePressEnterAreUsedUpAndAnEnterAmongThemContinues) {
  struct Case {
    const char* keysInPause;  // at 500 ms, in the crash pause
    int restartFromMs, restartToMs;
  };
  const Case cases[] = {
      {"enter", 1450, 1550},        // ends the pause; still buffered for PRESS ENTER
      {"space a esc", 2500, 2510},  // ends the pause; read and dropped
  };
  for (const Case& c : cases) {
    LevelsFolder folder;
    GameRun run = runGame(folder,
                          std::string("key enter\nwait 10\nkey up\nwait 490\nkey ") + c.keysInPause +
                              "\nwait 2000\nkey enter\nwait 300\n",
                          startingAt(appleAwayFromStart()));
    const auto restart = entryTime(run, Entry::StartLevel, 2);
    ASSERT_TRUE(restart.has_value()) << c.keysInPause;
    EXPECT_GE(*restart + 10, ms(static_cast<std::uint64_t>(c.restartFromMs))) << c.keysInPause;
    EXPECT_LT(*restart, ms(static_cast<std::uint64_t>(c.restartToMs))) << c.keysInPause;
  }
}

TEST(LoseLife, TheThirdCrashEndsTheGameAtTheNextKeyPress) {
  std::string script = "key enter\n";
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) script += "key enter\n";
    script += "wait 10\nkey up\nwait 2990\n";
  }
  script += "screen over\nwait 500\nkey space\nwait 100\n";
  LevelsFolder folder;
  GameRun run = runGame(folder, script, startingAt(appleAwayFromStart()));
  EXPECT_EQ(entryCount(run, Entry::LoseLife), 3);
  EXPECT_EQ(run.session.lives, 0);
  // No message: the crashed field stays until the key.
  const Picture& over = run.screens.at("over");
  EXPECT_FALSE(showsText(over, "PRESS ENTER"));
  EXPECT_TRUE(beadAt(over, 4, 2, beadColor(over, 4, 2)));
  const auto end = entryTime(run, Entry::HighScoreEntry);
  ASSERT_TRUE(end.has_value());
  EXPECT_NEAR(static_cast<double>(*end), static_cast<double>(ms(9500)), 10);
}

TEST(LoseLife, AHeadLeavingTheFieldCrashesAsIntoAWall) {
  // "-" on level 1 sets up level 0, which has no walls and draws nothing;
  // a level with a gap in its border lets the head out the same way.
  LevelRows gap = walledLevel('.');
  gap[0][3] = '.';
  struct Case {
    const char* name;
    std::string levels;
    const char* firstKeys;
  };
  const Case cases[] = {
      {"level 0", "", "-"},
      {"gap", levelsFileText({gap, gap}), "space"},
  };
  for (const Case& c : cases) {
    LevelsFolder folder;
    if (!c.levels.empty()) folder.write("Levels.dat", c.levels);
    GameRun run = runGame(
        folder, std::string("key enter\nwait 10\nkey ") + c.firstKeys + "\nwait 100\nkey up\nwait 3000\nscreen s\n");
    const GameSession& s = run.session;
    EXPECT_EQ(s.headX, 20) << c.name;
    EXPECT_EQ(s.headY, 0) << c.name;
    EXPECT_EQ(s.lives, 2) << c.name;
    const Picture& p = run.screens.at("s");
    EXPECT_EQ(textAt(p, 12, 15, 11), "PRESS ENTER") << c.name;
    // Level 1's walls still show on level 0.
    EXPECT_EQ(pixelAt(p, cellX(63) + 2, cellY(20) + 2), 15) << c.name;
  }
}

}  // namespace
}  // namespace tmz::test
