// SPDX-License-Identifier: GPL-3.0-or-later
// The HIGH SCORES screen: the stored name and score inside a double frame.
#include <string>

#include "game/game.h"
#include "game/text_colors.h"
#include "presentation/turtle.h"
#include "screens/high_score_file.h"
#include "screens/screen_entries.h"

namespace tmz {
namespace {

// Rectangles with cut corners around the title; the turtle keeps only the
// low byte of the colour, so 325 and 320 draw in 69 and 64.
constexpr const char* kInnerFrame = "c325bm91,34d19f1r110e1u19h1l110";
constexpr const char* kOuterFrame = "c320bm90,33d21f1r112e1u21h1l112";

}  // namespace

Entry showHighScoreScreen(Game& game) {
  Pc& pc = game.pc;
  clearScreen(pc);
  loadHighScore(pc, game.highScore);
  std::string name = highName(game.highScore);
  setTextColor(pc, kHighlightColor);
  locateCursor(pc, 6, 14);
  printText(pc, "HIGH SCORES", true);
  setTextColor(pc, kTextColor);
  drawCommands(pc, kInnerFrame);
  drawCommands(pc, kOuterFrame);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Right-aligned: the last character stands in column 23.
  locateCursor(pc, 10, 24 - static_cast<int>(name.size()));
  printText(pc, name, true);
  locateCursor(pc, 12, 16);
  printNumber(pc, game.highScore.highScore);
  // The key that ends the wait stays in the buffer for the menu.
  waitForKey(pc, 0);
  clearScreen(pc);
  return Entry::ShowTitle;
}

}  // namespace tmz
