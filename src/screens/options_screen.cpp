// SPDX-License-Identifier: GPL-3.0-or-later
// The options screen: speed, growth and colours of the worm, drawn over the
// title in place of the menu words, and the points one apple is worth.
#include <string>

#include "game/game.h"
#include "game/text_colors.h"
#include "presentation/key_texts.h"
#include "screens/screen_entries.h"
#include "screens/setting_names.h"

namespace tmz {
namespace {

void printAt(Pc& pc, int row, int column, std::string_view text) {
  locateCursor(pc, row, column);
  printText(pc, text, true);
}

void blankAt(Pc& pc, int row, int column, std::size_t count) { printAt(pc, row, column, std::string(count, ' ')); }

// One step of a setting: first changed, then pulled back inside its bounds,
// so a key at a bound still reprints the unchanged name.
void step(float& value, float delta, float low, float high) {
  value += delta;
  if (value == low - 1) value = low;
  if (value == high + 1) value = high;
}

void changeSetting(Game& game, float optionRow, float delta) {
  GameSettings& s = game.settings;
  if (optionRow == 1) {
    step(s.speed, delta, 1, 8);
    showSpeedName(game);
  }
  if (optionRow == 2) {
    step(s.growth, delta, 1, 10);
    showGrowthName(game);
  }
  if (optionRow == 3) {
    step(s.colors, delta, 1, 10);
    showColorsName(game);
  }
  computeAppleScore(s);
}

void printLabels(Pc& pc, float optionRow) {
  setTextColor(pc, optionRow == 1 ? kHighlightColor : kTextColor);
  printAt(pc, 11, 10, "Speed:");
  setTextColor(pc, optionRow == 2 ? kHighlightColor : kTextColor);
  printAt(pc, 13, 9, "Growth:");
  setTextColor(pc, optionRow == 3 ? kHighlightColor : kTextColor);
  printAt(pc, 15, 9, "Colors:");
  setTextColor(pc, kTextColor);
}

}  // namespace

Entry runOptionsScreen(Game& game) {
  Pc& pc = game.pc;
  // The menu left the text colour at the ordinary one; END's row is covered below.
  blankAt(pc, 10, 17, 5);
  blankAt(pc, 13, 16, 7);
  blankAt(pc, 16, 14, 11);
  blankAt(pc, 19, 16, 7);
  printAt(pc, 8, 16, "OPTIONS");
  printAt(pc, 22, 8, "Scores for an apple: ");
  showSpeedName(game);
  showGrowthName(game);
  showColorsName(game);
  computeAppleScore(game.settings);
  float optionRow = 1;

  for (;;) {
    locateCursor(pc, 22, 28);
    printNumber(pc, game.settings.appleScore);
    printLabels(pc, optionRow);
    const std::string key = readKey(pc);
    if (key == keys::kUp) {
      optionRow -= 1;
    } else if (key == keys::kDown) {
      optionRow += 1;
    } else if (key == keys::kEsc) {
      break;
    } else if (key == keys::kLeft) {
      changeSetting(game, optionRow, -1);
    } else if (key == keys::kRight) {
      changeSetting(game, optionRow, +1);
    } else if (key.empty()) {
      idle(pc);
    }
    if (optionRow == 0) optionRow = 3;
    if (optionRow == 4) optionRow = 1;
  }

  blankAt(pc, 8, 16, 19);
  blankAt(pc, 11, 10, 19);
  blankAt(pc, 13, 9, 19);
  blankAt(pc, 15, 9, 19);
  blankAt(pc, 22, 8, 23);
  return Entry::ShowMenu;
}

}  // namespace tmz
