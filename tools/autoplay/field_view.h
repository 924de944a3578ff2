// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The play field as the screen shows it: walls, the worm's beads and the
// apple, read cell by cell from the picture the way a player sees them.
#include <array>
#include <optional>

#include "host/host.h"
#include "levels/level.h"

namespace tmz::autoplay {

using levels::Cell;
using levels::kCells;
using levels::kColumns;
using levels::kRows;

struct FieldView {
  std::array<bool, kCells> wall{};  // the border counts as wall: the status line covers part of it
  std::optional<Cell> apple;        // a cell showing the apple's 12 pixels (over a bead, too)
};

// The walls are looked for only when asked for; the border always counts.
FieldView readField(const Picture& picture, bool walls = true);

// Whether the cell shows part of a worm bead: a pixel in the head's colours.
bool showsBead(const Picture& picture, Cell c);

inline std::size_t index(Cell c) { return levels::cellIndex(c); }
inline bool onField(Cell c) { return c.column >= 1 && c.column <= kColumns && c.row >= 1 && c.row <= kRows; }

}  // namespace tmz::autoplay
