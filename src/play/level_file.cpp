// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/level_file.h"

#include "game/game.h"
#include "host/game_file_names.h"
#include "play/field_cell.h"

namespace tmz {

// Streams numbers from the levels file through readLevels into the session's grid, painting the
// wanted level's cells on the way.
void paintLevelCell(Pc& pc, int column, int row, std::int16_t value) {
  const int x = cellPixel(column), y = cellPixel(row);
  if (value == kFloorCell) fillCell(pc, x, y, kFloorColor);
  if (value == kWallCell) fillCell(pc, x, y, kWallColor);
}

void loadLevel(Game& game) {
  Pc& pc = game.pc;
  openForInput(pc, kLevelsFileName);
  // Numbers come in sequence, so level 3 is reached by reading 1 and 2 first, unpainted.
  readLevels(
      game.session.level, game.session.levelGrid, [&pc] { return readNumber(pc); },
      [&pc](int column, int row, std::int16_t value) { paintLevelCell(pc, column, row, value); });
  closeFile(pc);
}

}  // namespace tmz
