// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/field_reading.h"

#include "support/picture_reading.h"

namespace tmz::test {

// Maps cells to pixels, 5 to a side, and tests a picture's pixels against the shapes of a bead and
// an apple. Cell (1, 1) starts at pixel (5, 5).
int cellX(int column) { return 5 * column; }
int cellY(int row) { return 5 * row; }

bool beadAt(const Picture& p, int column, int row, int color, int corner) {
  const int x = cellX(column), y = cellY(row);
  for (int dy = 0; dy < 5; ++dy) {
    for (int dx = 0; dx < 5; ++dx) {
      const bool isCorner = (dx == 0 || dx == 4) && (dy == 0 || dy == 4);
      if (pixelAt(p, x + dx, y + dy) != (isCorner ? corner : color)) return false;
    }
  }
  return true;
}

int beadColor(const Picture& p, int column, int row) { return pixelAt(p, cellX(column) + 2, cellY(row) + 2); }

bool appleAt(const Picture& p, int column, int row, int rest) {
  bool apple[5][5] = {};
  // The table holds x before y, while the mask is indexed by row first.
  for (const auto& a : kApplePixels) apple[a[1]][a[0]] = true;
  for (int dy = 0; dy < 5; ++dy) {
    for (int dx = 0; dx < 5; ++dx) {
      if (pixelAt(p, cellX(column) + dx, cellY(row) + dy) != (apple[dy][dx] ? 12 : rest)) return false;
    }
  }
  return true;
}

std::vector<std::pair<int, int>> appleCells(const Picture& p) {
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= 38; ++r) {
    for (int c = 1; c <= 63; ++c) {
      int n = 0;
      for (const auto& a : kApplePixels) n += pixelAt(p, cellX(c) + a[0], cellY(r) + a[1]) == 12;
      // All 12 must match, but the cell's other 13 pixels are not looked at, so a cell filled with
      // colour 12 counts too.
      if (n == 12) cells.emplace_back(c, r);
    }
  }
  return cells;
}

}  // namespace tmz::test
