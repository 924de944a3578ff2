// SPDX-License-Identifier: GPL-3.0-or-later
// The credits: the block rolls up from the bottom until Esc or Enter.
#include <gtest/gtest.h>

#include "presentation/retrace_pause.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

const std::string kOpenCredits = "key down down down enter\n";

// The block as it stands after a pass, its last line on row `bottom`:
// leading blanks and total length of each line, or 0, 0 for an empty one.
void expectBlockEndingAt(const Picture& p, int bottom) {
  struct Line {
    int lead, length;
  };
  const Line lines[10] = {{15, 24}, {14, 25}, {0, 0},   {10, 30}, {11, 29},
                          {11, 29}, {12, 27}, {11, 29}, {10, 30}, {17, 22}};
  for (int i = 0; i < 10; ++i) {
    const int row = bottom - 9 + i;
    const std::string text = textAt(p, row, 1, 40);
    if (lines[i].length == 0) {
      EXPECT_EQ(text, std::string(40, ' ')) << "row " << row;
      continue;
    }
    EXPECT_EQ(static_cast<int>(text.find_first_not_of(' ')), lines[i].lead) << "row " << row << ": " << text;
    EXPECT_EQ(static_cast<int>(text.find_last_not_of(' ')) + 1, lines[i].length) << "row " << row << ": " << text;
    for (int c = 1; c <= lines[i].length; ++c) {
      if (text[static_cast<std::size_t>(c - 1)] != ' ') {
        EXPECT_EQ(textCellColor(p, row, c), 52) << row << "," << c;
      }
    }
  }
  EXPECT_EQ(textAt(p, bottom - 9, 16, 9), "TAMAZKAZE");
  EXPECT_EQ(textAt(p, bottom - 8, 15, 11), std::string(11, static_cast<char>(196)));
  EXPECT_NE(textAt(p, bottom, 1, 40).find("2026"), std::string::npos);
  // Every letter of the notice is a capital.
  for (int row = bottom - 6; row <= bottom; ++row) {
    for (char ch : textAt(p, row, 1, 40)) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << "row " << row;
  }
}

TEST(Credits, TheBlockRollsEverythingUp) {
  GameFolder folder;
  GameRun run = runGame(folder, kOpenCredits + "wait 300\nscreen first\nwait 1200\nscreen second\n");
  ASSERT_EQ(run.status, 0);
  // The first pass starts at row 23, where the menu left the cursor, and
  // scrolls the screen by twelve rows: the menu words went up with it.
  const Picture& first = run.screens.at("first");
  expectBlockEndingAt(first, 23);
  EXPECT_EQ(textAt(first, 1, 16, 7), "OPTIONS");
  EXPECT_EQ(textAt(first, 7, 16, 7), "CREDITS");
  EXPECT_EQ(textCellColor(first, 7, 16), 39);
  EXPECT_EQ(textAt(first, 10, 18, 3), "END");
  // The second pass moves everything up by thirteen rows more.
  const Picture& second = run.screens.at("second");
  expectBlockEndingAt(second, 23);
  EXPECT_EQ(textAt(second, 1, 16, 9), "TAMAZKAZE");
  EXPECT_EQ(textAt(second, 2, 15, 11), std::string(11, static_cast<char>(196)));
}

TEST(Credits, EscOrEnterEndsAtTheNextPassWithCreditsHighlighted) {
  struct Case {
    const char* keys;
    bool stillRolling;  // at the start of the second pass
  };
  const Case cases[] = {{"esc", false}, {"enter", false}, {"a esc", true}, {"up enter", true}};
  for (const Case& c : cases) {
    GameFolder folder;
    GameRun run = runGame(
        folder, kOpenCredits + "wait 300\nkey " + c.keys + "\nwait 1200\nscreen second\nwait 1500\nscreen menu\n");
    ASSERT_EQ(run.status, 0) << c.keys;
    const Picture& second = run.screens.at("second");
    EXPECT_EQ(textAt(second, 14, 16, 9) == "TAMAZKAZE", c.stillRolling) << c.keys;
    // Back on a cleared title: the closing key was used up, so the menu
    // did not take it and CREDITS is still highlighted.
    const Picture& menu = run.screens.at("menu");
    EXPECT_EQ(textCellColor(menu, 19, 16), 39) << c.keys;
    EXPECT_EQ(textCellColor(menu, 22, 18), 52) << c.keys;
    EXPECT_EQ(textAt(menu, 23, 1, 40), std::string(40, ' ')) << c.keys;
  }
}

TEST(Credits, APauseLastsAboutASecondWhereverItStarts) {
  for (MachineTime start = 0; start < 3 * frameStart(1); start += 97) {
    const MachineTime length = retracePollsEnd(start, 1000) - start;
    EXPECT_GE(cyclesToSeconds(length), 0.5) << start;
    EXPECT_LE(cyclesToSeconds(length), 2.0) << start;
  }
  // Polls that fall into one retrace all succeed at once.
  EXPECT_LT(retracePollsEnd(frameStart(5), 3), frameStart(5) + kRetraceCycles);
  EXPECT_EQ(retracePollsEnd(12345, 0), 12345u);
}

}  // namespace
}  // namespace tmz::test
