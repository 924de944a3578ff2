// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turtle texts that draw the worm's head bead and the apple.
#include <string>

namespace tmz {

// The bead in cell pixel (x, y): its four 3-pixel edges and the filled
// 3 x 3 interior, corners untouched.
std::string headBeadCommands(int x, int y, int color);
// The apple of cell (column, row): 12 pixels of colour 12.
std::string appleCommands(int column, int row);
// The same 12 pixels in colour 0, nothing else touched.
std::string appleEraseCommands(int column, int row);

}  // namespace tmz
