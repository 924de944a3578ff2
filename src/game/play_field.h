// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play field: 63 columns by 38 rows of 5 x 5-pixel cells. Cell (c, r)
// covers x 5c..5c+4 and y 5r..5r+4 and is levelGrid((r - 1) * 63 + c).
namespace tmz {

inline constexpr int kFieldColumns = 63;
inline constexpr int kFieldRows = 38;
inline constexpr int kGridCells = kFieldColumns * kFieldRows;  // 2394
inline constexpr int kCellPixels = 5;
inline constexpr int kWormSlots = 3000;

// Cell values of a level.
inline constexpr int kFloorCell = 0;
inline constexpr int kWallCell = 1;

// Palette indices of the field.
inline constexpr int kFloorColor = 0;
inline constexpr int kWallColor = 15;

// The pixel coordinate of the top-left corner of cell column or row n.
constexpr int cellPixel(int n) { return kCellPixels * n; }

constexpr int gridIndex(int column, int row) { return (row - 1) * kFieldColumns + column; }

constexpr bool insideField(int column, int row) {
  return column >= 1 && column <= kFieldColumns && row >= 1 && row <= kFieldRows;
}

}  // namespace tmz
