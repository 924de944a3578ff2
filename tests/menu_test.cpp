// SPDX-License-Identifier: GPL-3.0-or-later
// The title and the main menu, driven by keys, seen in screen dumps.
#include <gtest/gtest.h>

#include "support/game_run.h"

namespace tmz::test {
namespace {

struct MenuRow {
  int row, column;
};
constexpr MenuRow kRows[5] = {{10, 17}, {13, 16}, {16, 14}, {19, 16}, {22, 18}};

// The highlighted entry (1..5) of a dumped menu, checking the others are 52.
int highlighted(const Picture& p) {
  int found = 0;
  for (int i = 0; i < 5; ++i) {
    const int color = textCellColor(p, kRows[i].row, kRows[i].column);
    if (color == 39) {
      EXPECT_EQ(found, 0) << "two rows highlighted";
      found = i + 1;
    } else {
      EXPECT_EQ(color, 52) << "row " << i + 1;
    }
  }
  return found;
}

TEST(Menu, FirstStartShowsLogoAndStartHighlighted) {
  GameFolder folder;
  GameRun run = runGame(folder, "screen first\n");
  ASSERT_EQ(run.status, 0);
  const Picture& p = run.screens.at("first");
  EXPECT_EQ(paletteAt(p, 0), (Rgb6{1, 2, 6}));
  EXPECT_EQ(highlighted(p), 1);
}

TEST(Menu, ArrowsAndEscMoveTheHighlightWithWrapAround) {
  struct Case {
    const char* keys;
    int expected;
  };
  const Case cases[] = {
      {"down", 2},     {"down down down", 4},     {"up", 5},           {"up up", 4}, {"esc", 5},
      {"esc down", 1}, {"left right a space", 1}, {"down esc esc", 5},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    GameRun run = runGame(folder, std::string("key ") + c.keys + "\nscreen menu\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(highlighted(run.screens.at("menu")), c.expected) << c.keys;
  }
}

TEST(Menu, EndFadesToBlackAndExitsWithZero) {
  GameFolder folder;
  // END, then look at the picture half-way through the fade.
  GameRun run = runGame(folder, "key esc enter\nwait 100\nscreen half\nwait 2000\n");
  EXPECT_EQ(run.status, 0);
  const Picture& p = run.screens.at("half");
  // 100 ms is seven frames: seven passes have run, one per frame. Entry 0
  // (1, 2, 6) is black after six; white is down by seven; entries above 137
  // keep their colours.
  EXPECT_EQ(paletteAt(p, 0), (Rgb6{0, 0, 0}));
  EXPECT_EQ(paletteAt(p, 15), (Rgb6{56, 56, 56}));
  EXPECT_EQ(paletteAt(p, 138), (Rgb6{28, 21, 14}));
}

TEST(Menu, FadeRunsSixtyThreePassesOnePerFrame) {
  GameFolder folder;
  // Pass 62 runs at frame 61 (871 ms), the last one at frame 62 (886 ms),
  // and the program ends with it.
  GameRun run = runGame(folder, "key esc enter\nwait 880\nscreen last\nwait 20\nshot never.png\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(paletteAt(run.screens.at("last"), 15), (Rgb6{1, 1, 1}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "never.png"));
}

}  // namespace
}  // namespace tmz::test
