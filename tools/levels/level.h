// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One level as the game reads it from "Levels.dat": 38 rows of 63 cell
// values. 0 is open floor, 1 a wall; any other value is neither drawn nor a
// wall (the worm crosses it) and never takes an apple.
#include <cstddef>
#include <vector>

namespace tmz::levels {

inline constexpr int kColumns = 63;
inline constexpr int kRows = 38;
inline constexpr int kCells = kColumns * kRows;

inline constexpr int kFloor = 0;
inline constexpr int kWall = 1;

// Every attempt starts at column 4, row 8.
inline constexpr int kStartColumn = 4;
inline constexpr int kStartRow = 8;

// placeApple draws its column as floor(r * 61 + 2) and its row as
// floor(r * 36 + 2) for a random 0 <= r < 1: columns 2..62, rows 2..37, never
// the outermost cell on any side.
inline constexpr int kFirstAppleColumn = 2, kLastAppleColumn = 62;
inline constexpr int kFirstAppleRow = 2, kLastAppleRow = 37;

// A cell by column and row, both from 1.
struct Cell {
  int column = 0;
  int row = 0;
  bool operator==(const Cell&) const = default;
};

// The cells row by row from the top left, as the file holds them.
struct Level {
  std::vector<int> cells = std::vector<int>(kCells, kWall);
};

constexpr std::size_t cellIndex(Cell c) { return static_cast<std::size_t>((c.row - 1) * kColumns + c.column - 1); }
inline int valueAt(const Level& level, Cell c) { return level.cells[cellIndex(c)]; }

// The worm crashes only into value 1.
inline bool crossable(const Level& level, Cell c) { return valueAt(level, c) != kWall; }

// placeApple takes a drawn cell only when its value is 0.
inline bool appleCell(const Level& level, Cell c) {
  return c.column >= kFirstAppleColumn && c.column <= kLastAppleColumn && c.row >= kFirstAppleRow &&
         c.row <= kLastAppleRow && valueAt(level, c) == kFloor;
}

}  // namespace tmz::levels
