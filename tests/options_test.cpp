// SPDX-License-Identifier: GPL-3.0-or-later
// The options screen, driven from the menu by keys.
#include <gtest/gtest.h>

#include "support/game_run.h"

namespace tmz::test {
namespace {

// From the menu: OPTIONS, then `keys`, then a dump.
Picture optionsAfter(const std::string& keys) {
  // A new folder means first-start settings, with START highlighted, so one down reaches OPTIONS.
  // The final wait gives the screen time to be drawn before the dump.
  GameFolder folder;
  std::string script = "key down enter\n";
  // Left out when there are no keys, so that the script has no key line without a key.
  if (!keys.empty()) script += "key " + keys + "\n";
  GameRun run = runGame(folder, script + "wait 100\nscreen options\n");
  EXPECT_EQ(run.status, 0);
  // A copy, since `run` ends with this function.
  return run.screens.at("options");
}

// The 20 characters of the label, then four for the number from column 28: its sign position, up
// to two digits and blanks.
std::string pointsText(const Picture& p) { return textAt(p, 22, 8, 24); }

// The selected line: 1 Speed, 2 Growth, 3 Colors.
int selectedRow(const Picture& p) {
  // Sampled at the first letter of each label; Speed begins one column further right than the
  // other two.
  const int colors[3] = {textCellColor(p, 11, 10), textCellColor(p, 13, 9), textCellColor(p, 15, 9)};
  int selected = 0;
  for (int i = 0; i < 3; ++i) {
    if (colors[i] == 39) {
      EXPECT_EQ(selected, 0) << "two labels highlighted";
      selected = i + 1;
    } else {
      EXPECT_EQ(colors[i], 52);
    }
  }
  // 0 if no label is highlighted, which matches none of the expected rows.
  return selected;
}

TEST(Options, FirstOpeningShowsNormalEverywhereAndTenPoints) {
  const Picture p = optionsAfter("");
  EXPECT_EQ(textAt(p, 8, 16, 7), "OPTIONS");
  EXPECT_EQ(textAt(p, 11, 10, 19), "Speed: Normal      ");
  EXPECT_EQ(textAt(p, 13, 9, 20), "Growth: Normal      ");
  EXPECT_EQ(textAt(p, 15, 9, 16), "Colors: Normal  ");
  EXPECT_EQ(pointsText(p), "Scores for an apple: 10 ");
  // Column 29 holds the number's first digit, because column 28 is its sign position.
  EXPECT_EQ(textCellColor(p, 22, 29), 52);
  EXPECT_EQ(selectedRow(p), 1);
  // The menu words are gone; the logo stays.
  for (int row : {10, 16, 19}) EXPECT_EQ(textAt(p, row, 1, 40), std::string(40, ' ')) << row;
  // One lit pixel on either of two columns is enough: this shows that the logo was not erased, not
  // that it is unchanged. The pixel comparison after ESC is stricter.
  bool logo = false;
  for (int y = 20; y < 40; ++y) logo = logo || pixelAt(p, 100, y) != 0 || pixelAt(p, 160, y) != 0;
  EXPECT_TRUE(logo);
}

TEST(Options, KeysChangeTheSettingsWithinTheirBounds) {
  // `row` is the line selected at the end; `points` is the number with its sign position but
  // without the blanks after it.
  struct Case {
    const char* keys;
    int row;
    const char* speed;
    const char* growth;
    const char* colors;
    const char* points;
  };
  // The runs of one key go past the last setting to show that it stops there, while up and down
  // wrap round the three lines. Speed and growth add up in the points: Swift gives 3 more and
  // Well-grown 5 more, so both give 18; Halted and None take 4 each, so both give 2. Colors leaves
  // the points at 10.
  const Case cases[] = {
      {"left left left left left", 1, "Halted      ", "Normal      ", "Normal  ", " 6"},
      {"right right right right", 1, "Swift       ", "Normal      ", "Normal  ", " 13"},
      {"down right right right right right right", 2, "Normal      ", "Well-grown  ", "Normal  ", " 15"},
      {"down left left left left left", 2, "Normal      ", "None        ", "Normal  ", " 6"},
      {"up right right right right right right", 3, "Normal      ", "Normal      ", "Horde   ", " 10"},
      {"up left left left left", 3, "Normal      ", "Normal      ", "Few     ", " 10"},
      {"right right right down right right right right right", 2, "Swift       ", "Well-grown  ", "Normal  ", " 18"},
      {"left left left left down left left left left", 2, "Halted      ", "None        ", "Normal  ", " 2"},
      {"left right", 1, "Normal      ", "Normal      ", "Normal  ", " 10"},
      {"down down down", 1, "Normal      ", "Normal      ", "Normal  ", " 10"},
      {"up up", 2, "Normal      ", "Normal      ", "Normal  ", " 10"},
      {"enter a space tab f1 backspace", 1, "Normal      ", "Normal      ", "Normal  ", " 10"},
  };
  for (const Case& c : cases) {
    const Picture p = optionsAfter(c.keys);
    EXPECT_EQ(selectedRow(p), c.row) << c.keys;
    EXPECT_EQ(textAt(p, 11, 17, 12), c.speed) << c.keys;
    EXPECT_EQ(textAt(p, 13, 17, 12), c.growth) << c.keys;
    EXPECT_EQ(textAt(p, 15, 17, 8), c.colors) << c.keys;
    // The number's trailing blank clears what a longer number left.
    EXPECT_EQ(textAt(p, 22, 28, 4), (std::string(c.points) + "   ").substr(0, 4)) << c.keys;
  }
}

TEST(Options, EscBlanksTheScreenAndKeepsTheSettings) {
  GameFolder folder;
  // After ESC the highlight is still on OPTIONS, so enter alone opens the screen again.
  GameRun run = runGame(folder,
                        "screen menu\n"
                        "key down enter right right down left\nwait 100\n"
                        "key esc\nwait 100\nscreen back\n"
                        "key enter\nwait 100\nscreen again\n");
  ASSERT_EQ(run.status, 0);
  const Picture& menu = run.screens.at("menu");
  const Picture& back = run.screens.at("back");
  // Only the menu words are on the screen again, OPTIONS highlighted.
  EXPECT_EQ(textCellColor(back, 13, 16), 39);
  EXPECT_EQ(textCellColor(back, 10, 17), 52);
  EXPECT_EQ(textAt(back, 8, 1, 40), std::string(40, ' '));
  EXPECT_EQ(textAt(back, 11, 1, 40), std::string(40, ' '));
  EXPECT_EQ(textAt(back, 15, 1, 40), std::string(40, ' '));
  // Row 22 held the points text, so the blanks round END show that it was cleared.
  EXPECT_EQ(textAt(back, 22, 1, 40), std::string(17, ' ') + "END" + std::string(20, ' '));
  for (int y = 0; y < 72; ++y) {
    // ASSERT stops at the first differing pixel instead of reporting thousands.
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(pixelAt(back, x, y), pixelAt(menu, x, y)) << x << "," << y;
  }
  // Opened again, the screen shows the settings as they were left.
  const Picture& again = run.screens.at("again");
  EXPECT_EQ(textAt(again, 11, 17, 12), "Fast        ");
  EXPECT_EQ(textAt(again, 13, 17, 12), "Somewhat    ");
  // The selection starts at Speed again although it was left on Growth; just the settings are
  // kept.
  EXPECT_EQ(selectedRow(again), 1);
  // 10, plus 2 for the speed and less 1 for the growth.
  EXPECT_EQ(textAt(again, 22, 28, 4), " 11 ");
}

TEST(Options, ChangedSettingsAreInForceInTheNextGame) {
  // The worm's steps in a fixed time, after the settings `keys` made.
  const auto stepsMade = [](const std::string& keys) {
    // After ESC one up goes from OPTIONS to START. The game needs Levels.dat, so it is copied in
    // before the run.
    GameFolder folder;
    folder.copyFromGame("Levels.dat");
    GameRun run =
        runGame(folder, "key down enter " + keys + " esc\nwait 100\nkey up enter\nwait 100\nkey right\nwait 300\n");
    EXPECT_EQ(run.session.level, 1) << keys;
    // The worm moved along its row only, so the change in x alone counts the steps, at 5 a step.
    EXPECT_EQ(run.session.headY, run.session.startY) << keys;
    return std::pair{(run.session.headX - run.session.startX) / 5, run.settings};
  };
  const auto [normalSteps, normal] = stepsMade("");
  const auto [swiftSteps, swift] = stepsMade("right right right down right right right right right");
  EXPECT_EQ(normal.appleScore, 10);
  EXPECT_EQ(swift.appleScore, 18);
  EXPECT_EQ(swift.speed, 8);
  EXPECT_EQ(swift.growth, 10);
  // Speed 8 waits one frame per step, speed 5 four.
  EXPECT_GT(normalSteps, 0);
  // Both runs last the same time, so a quarter of the wait gives four times the steps. One step
  // either way is allowed because the fixed time can end part-way through a step.
  EXPECT_GE(swiftSteps, 4 * normalSteps - 1);
  EXPECT_LE(swiftSteps, 4 * normalSteps + 1);
}

}  // namespace
}  // namespace tmz::test
