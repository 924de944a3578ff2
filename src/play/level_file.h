// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the current level from "Levels.dat".
#include <array>
#include <cstdint>

#include "game/play_field.h"

namespace tmz {

struct Game;
struct Pc;

using LevelGrid = std::array<std::int16_t, kGridCells + 1>;  // index 0 unused

// Reads levels 1 to `level` into `grid`, each overwriting the one before:
// `next()` gives the items in turn, row by row, and `shown(column, row,
// value)` is told each cell of the last level as soon as it is read.
template <typename Next, typename Shown>
void readLevels(float level, LevelGrid& grid, Next&& next, Shown&& shown) {
  for (float l = 1; l <= level; ++l) {
    const bool current = l == level;
    for (int r = 1; r <= kFieldRows; ++r) {
      for (int c = 1; c <= kFieldColumns; ++c) {
        const std::int16_t value = next();
        grid[static_cast<std::size_t>(gridIndex(c, r))] = value;
        if (current) shown(c, r, value);
      }
    }
  }
}

// Paints a cell of a level being loaded: floor and walls in their colours,
// nothing for any other value.
void paintLevelCell(Pc& pc, int column, int row, std::int16_t value);

// Reads levels 1 to `level` into levelGrid, each overwriting the one before,
// and paints the cells of the last one as they are read.
void loadLevel(Game& game);

}  // namespace tmz
