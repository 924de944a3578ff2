// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/worm.h"

#include <cmath>

#include "game/game.h"
#include "game/play_field.h"
#include "play/field_cell.h"
#include "play/numbers.h"
#include "play/play_commands.h"
#include "presentation/key_texts.h"
#include "presentation/turtle.h"

namespace tmz {
namespace {

// The test is strict, so the colour still reaches 32 before it turns.
constexpr std::int16_t kLowestWormColor = 33;  // turns up below this

struct Turn {
  const std::string& key;
  float direction;
  float refusedWhile;  // the reverse of the new direction
};

// Directions run clockwise from 1 for up. At 0, before the first move, no arrow is refused.
const Turn kTurns[] = {
    {keys::kUp, 1, 3},
    {keys::kRight, 2, 4},
    {keys::kDown, 3, 1},
    {keys::kLeft, 4, 2},
};

bool crashesIntoBody(Pc& pc, const GameSession& s, int length) {
  // Slot 1 holds the head itself, just stored by moveBodyAndTestCrash, so the comparison starts at
  // slot 2.
  for (int j = 2; j <= length; ++j) {
    pollEvents(pc);
    if (s.wormX[j] == 0) return false;  // the rest of the body is not stored yet
    if (s.wormX[j] == s.headX && s.wormY[j] == s.headY) return true;
  }
  return false;
}

// A head outside the 63 x 38 cells (a level with a gap in its border, or
// the unwalled level 0) crashes as it would into a wall.
bool crashesIntoWall(const GameSession& s) {
  // Must come before the grid lookup, since a cell outside the field has no valid index there.
  if (!insideField(s.headX / kCellPixels, s.headY / kCellPixels)) return true;
  // The grid is stored row by row and counted from 1: with 63 columns, column 4 of row 8 is 7 * 63
  // + 4 = 445.
  const int index = nearestInt((static_cast<float>(s.headY) / kCellPixels - 1) * kFieldColumns +
                               static_cast<float>(s.headX) / kCellPixels);
  return s.levelGrid[index] == kWallCell;
}

}  // namespace

void drawHead(Pc& pc, const GameSession& s) {
  static const TurtleFigure bead(kHeadBeadMoves);
  drawPaintedFigure(pc, s.headX, s.headY, s.wormColor, bead);
}

void cycleWormColor(GameSession& s, float colors) {
  s.wormColor = static_cast<std::int16_t>(s.colorRising == 1 ? s.wormColor + 1 : s.wormColor - 1);
  if (s.wormColor < kLowestWormColor) s.colorRising = 1;
  // With colors at 2 the bound is 15 - 8 + 33 = 40, so the colour climbs to 41 before it falls.
  if (static_cast<float>(s.wormColor) > std::floor(colors * 7.5f) - 8 + 33) s.colorRising = 0;
}

// The arrow of the current direction also returns true, so it can end a pause without turning the
// worm.
bool steer(GameSession& s, std::string_view key) {
  for (const Turn& t : kTurns) {
    if (key == t.key && s.direction != t.refusedWhile) {
      s.direction = t.direction;
      return true;
    }
  }
  return false;
}

void moveHead(GameSession& s) {
  if (s.direction == 1) s.headY = static_cast<std::int16_t>(s.headY - kCellPixels);
  if (s.direction == 2) s.headX = static_cast<std::int16_t>(s.headX + kCellPixels);
  if (s.direction == 3) s.headY = static_cast<std::int16_t>(s.headY + kCellPixels);
  if (s.direction == 4) s.headX = static_cast<std::int16_t>(s.headX - kCellPixels);
}

bool moveBodyAndTestCrash(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  const int length = nearestInt(s.wormLength);
  // The tail must be cleared before the shift overwrites its slot; 0 means that slot has not been
  // filled yet.
  if (s.wormX[length] > 0) fillCell(pc, s.wormX[length], s.wormY[length], kFloorColor);
  // Copies from the tail end forward so that each slot is read before it is overwritten. At length
  // 5, slot 4 goes to 5 first and slot 0 to 1 last, which the head then replaces.
  for (int i = 1; i <= length; ++i) {
    pollEvents(pc);
    s.wormX[length - i + 1] = s.wormX[length - i];
    s.wormY[length - i + 1] = s.wormY[length - i];
  }
  s.wormX[1] = s.headX;
  s.wormY[1] = s.headY;
  // The old tail position has left the slots by now, so the head may enter the cell the tail just
  // gave up.
  if (crashesIntoBody(pc, s, length)) return true;
  return crashesIntoWall(s);
}

}  // namespace tmz
