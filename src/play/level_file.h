// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the current level from "Levels.dat".
namespace tmz {

struct Game;

// Reads levels 1 to `level` into levelGrid, each overwriting the one before,
// and paints the cells of the last one as they are read.
void loadLevel(Game& game);

}  // namespace tmz
