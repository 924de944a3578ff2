// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/status_line.h"

#include <string>

#include "game/game.h"

namespace tmz {
namespace {

constexpr int kStatusRow = 1;
constexpr int kScoresColumn = 3;
// The label is seven characters long, so the number starts at column 10.
constexpr int kScoreColumn = kScoresColumn + 7;  // after "Scores:"
constexpr int kLivesColumn = 29;
// Covers columns 3 to 24, which stops short of the lives at column 29.
constexpr int kBlankedColumns = 22;

}  // namespace

void blankStatusLine(Game& game) {
  locateCursor(game.pc, kStatusRow, kScoresColumn);
  printText(game.pc, std::string(kBlankedColumns, ' '), true);
}

void printStatusLine(Game& game) {
  Pc& pc = game.pc;
  locateCursor(pc, kStatusRow, kScoresColumn);
  printText(pc, "Scores:", false);
  printNumber(pc, game.session.score);
  printLives(game);
}

// Clears nothing first: the new number simply goes over the old one, and the label is left alone.
void printScore(Game& game) {
  locateCursor(game.pc, kStatusRow, kScoreColumn);
  printNumber(game.pc, game.session.score);
}

void printLives(Game& game) {
  Pc& pc = game.pc;
  locateCursor(pc, kStatusRow, kLivesColumn);
  printText(pc, "Lives:", false);
  printNumber(pc, game.session.lives);
}

}  // namespace tmz
