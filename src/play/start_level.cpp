// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up an attempt at a level: the field, the status line, the worm at
// its start cell and the first apple.
#include "game/game.h"
#include "game/play_field.h"
#include "play/apple.h"
#include "play/level_file.h"
#include "play/play_entries.h"
#include "play/status_line.h"

namespace tmz {
namespace {

constexpr float kLevelAfterTheLast = 10;
constexpr std::int16_t kStartX = cellPixel(4), kStartY = cellPixel(8);
constexpr std::int16_t kFirstWormColor = 32;
constexpr float kStartLength = 5;

void clearLevelState(GameSession& s) {
  for (int i = 1; i <= kWormSlots; ++i) {
    s.wormX[i] = 0;
    s.wormY[i] = 0;
    if (i <= kGridCells) s.levelGrid[i] = 0;
  }
}

void putWormAtStart(GameSession& s) {
  s.startX = kStartX;
  s.startY = kStartY;
  s.wormColor = kFirstWormColor;
  s.colorRising = 1;
  s.direction = 0;
  s.wormLength = kStartLength;
  s.applesEaten = 0;
  s.headX = s.startX;
  s.headY = s.startY;
}

}  // namespace

Entry startLevel(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  timerOff(pc);
  s.elapsedSeconds = 0;
  s.level += 1;
  if (s.level == kLevelAfterTheLast) return Entry::HighScoreEntry;
  computeAppleScore(game.settings);
  blankStatusLine(game);
  clearLevelState(s);
  loadLevel(game);
  printStatusLine(game);
  putWormAtStart(s);
  seedRandom(pc, timerSeconds(pc));
  placeApple(game);
  return Entry::PlayLoop;
}

}  // namespace tmz
