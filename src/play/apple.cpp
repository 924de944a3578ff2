// SPDX-License-Identifier: GPL-3.0-or-later
// The apple and its one-second timer.
#include "play/apple.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/game.h"
#include "game/play_field.h"
#include "play/extra_lives.h"
#include "play/numbers.h"
#include "play/play_commands.h"
#include "play/status_line.h"
#include "presentation/turtle.h"

namespace tmz {
namespace {

// Apples lie inside a one-cell border of the field.
constexpr int kFirstAppleColumn = 2, kLastAppleColumn = 62;
constexpr int kFirstAppleRow = 2, kLastAppleRow = 37;
constexpr float kApplesPerLevel = 15;
constexpr float kSecondsBeforeMove = 15;

int bodySlots(const GameSession& s) { return std::min(nearestInt(s.wormLength), kWormSlots); }

// A cell may take the apple when its level value is 0 and no body slot from
// 2 on covers it (the head's own slot does not count).
bool takesApple(const GameSession& s, std::int16_t column, std::int16_t row) {
  const int x = cellPixel(column), y = cellPixel(row);
  for (int m = 2; m <= bodySlots(s); ++m) {
    if (x == s.wormX[m] && y == s.wormY[m]) return false;
  }
  return s.levelGrid[gridIndex(column, row)] == kFloorCell;
}

// Whether any cell could take the apple, so that the random tries end.
bool anyCellTakesApple(const GameSession& s) {
  std::array<bool, kGridCells + 1> covered{};
  for (int m = 2; m <= bodySlots(s); ++m) {
    const int x = s.wormX[m], y = s.wormY[m];
    if (x % kCellPixels != 0 || y % kCellPixels != 0) continue;
    const int column = x / kCellPixels, row = y / kCellPixels;
    if (insideField(column, row)) covered[gridIndex(column, row)] = true;
  }
  for (int row = kFirstAppleRow; row <= kLastAppleRow; ++row) {
    for (int column = kFirstAppleColumn; column <= kLastAppleColumn; ++column) {
      const int i = gridIndex(column, row);
      if (!covered[i] && s.levelGrid[i] == kFloorCell) return true;
    }
  }
  return false;
}

// A random column or row from `first` to `last`.
std::int16_t randomCell(Pc& pc, int first, int last) {
  const auto count = static_cast<float>(last - first + 1);
  return static_cast<std::int16_t>(std::floor(randomUnit(pc) * count + static_cast<float>(first)));
}

void appleTimerTick(Game& game);

}  // namespace

void placeApple(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  if (anyCellTakesApple(s)) {
    do {
      s.appleCol = randomCell(pc, kFirstAppleColumn, kLastAppleColumn);
      s.appleRow = randomCell(pc, kFirstAppleRow, kLastAppleRow);
    } while (!takesApple(s, s.appleCol, s.appleRow));
    drawCommands(pc, appleCommands(s.appleCol, s.appleRow));
  } else {
    // A field with no room leaves the apple off until the timer tries again.
    s.appleCol = 0;
    s.appleRow = 0;
  }
  timerOn(pc);
  timerArm(pc, 1, [&game] { appleTimerTick(game); });
}

bool eatApple(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  if (!(game.settings.growth < 2)) s.wormLength += game.settings.growth;
  playMusic(pc, "mbl64>c<");
  s.appleAge = 0;
  s.applesEaten += 1;
  s.score += game.settings.appleScore;
  awardExtraLives(game, ExtraLifeForm::Play);
  printScore(game);
  if (s.applesEaten == kApplesPerLevel) return true;
  placeApple(game);
  return false;
}

namespace {

void relocateApple(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  timerOff(pc);
  if (s.appleCol != 0) drawCommands(pc, appleEraseCommands(s.appleCol, s.appleRow));
  placeApple(game);
}

// The handler of the timer event: counts the seconds and moves an apple
// left uneaten for 15 of them.
void appleTimerTick(Game& game) {
  GameSession& s = game.session;
  s.appleAge += 1;
  s.elapsedSeconds += 1;
  if (s.appleAge == kSecondsBeforeMove) {
    s.appleAge = 0;
    relocateApple(game);
  }
}

}  // namespace

}  // namespace tmz
