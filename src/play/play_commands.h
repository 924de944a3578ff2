// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turtle texts that draw the worm's head bead and the apple.
#include <string>

namespace tmz {

// The bead's edges, from its cell's corner to the middle of its interior.
inline constexpr const char* kHeadBeadMoves = "br1r2br1bd1d2bd1bl1l2bl1bu1u2bd1br1";

// The bead in cell pixel (x, y): its four 3-pixel edges and the filled
// 3 x 3 interior, corners untouched. The movement loop draws the same with
// drawPaintedFigure.
std::string headBeadCommands(int x, int y, int color);
// The apple of cell (column, row): 12 pixels of colour 12.
std::string appleCommands(int column, int row);
// The same 12 pixels in colour 0, nothing else touched.
std::string appleEraseCommands(int column, int row);

}  // namespace tmz
