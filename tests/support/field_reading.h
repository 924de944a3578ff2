// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the play field back from a picture: the worm's beads and the apple.
#include <utility>
#include <vector>

#include "host/host.h"

namespace tmz::test {

// Cell pixel positions.
int cellX(int column);
int cellY(int row);

// A head bead in `color` at cell (column, row): the 3-pixel edges and the
// 3 x 3 interior; the corners keep `corner`.
bool beadAt(const Picture& p, int column, int row, int color, int corner = 0);

// The colour of a bead's centre.
int beadColor(const Picture& p, int column, int row);

// The 12 apple pixels of a cell, as offsets from its top-left pixel.
inline constexpr int kApplePixels[12][2] = {{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2},
                                            {1, 3}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}};

// Whether cell (column, row) shows the apple: its 12 pixels in colour 12,
// the other 13 in `rest`.
bool appleAt(const Picture& p, int column, int row, int rest = 0);

// The cells showing an apple (any 12-pixel pattern in colour 12).
std::vector<std::pair<int, int>> appleCells(const Picture& p);

}  // namespace tmz::test
