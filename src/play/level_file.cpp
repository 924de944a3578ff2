// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/level_file.h"

#include "game/game.h"
#include "game/play_field.h"
#include "host/game_file_names.h"
#include "play/field_cell.h"

namespace tmz {
namespace {

void paintCell(Pc& pc, int column, int row, std::int16_t value) {
  const int x = cellPixel(column), y = cellPixel(row);
  if (value == kFloorCell) fillCell(pc, x, y, kFloorColor);
  if (value == kWallCell) fillCell(pc, x, y, kWallColor);
}

}  // namespace

void loadLevel(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  openForInput(pc, kLevelsFileName);
  for (float l = 1; l <= s.level; ++l) {
    const bool current = l == s.level;
    for (int r = 1; r <= kFieldRows; ++r) {
      for (int c = 1; c <= kFieldColumns; ++c) {
        const std::int16_t value = readNumber(pc);
        s.levelGrid[gridIndex(c, r)] = value;
        if (current) paintCell(pc, c, r, value);
      }
    }
  }
  closeFile(pc);
}

}  // namespace tmz
