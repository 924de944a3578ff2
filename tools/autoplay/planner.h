// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the worm goes next: a shortest way to the apple that leaves it room
// to go on after eating, or else the move that keeps it the most room. The
// body is seen moving: a cell it fills now is free again once its tail has
// passed, so a way may lead where the tail is now.
#include <array>
#include <optional>
#include <vector>

#include "autoplay/field_view.h"

namespace tmz::autoplay {

// The game's headings, by its numbers for them.
enum class Heading { Up = 1, Right = 2, Down = 3, Left = 4 };

Cell step(Cell c, Heading h);
Heading opposite(Heading h);

using Walls = std::array<bool, kCells>;

// The worm as the planner sees it: the cells of its filled slots, the head
// (where it stands now, after its last move) first, and how many slots it
// may fill (the game's wormLength).
struct Worm {
  std::vector<Cell> slots;
  int length = 5;
};

// The cells of a shortest way from the head to `target`, the head left out,
// or nothing when there is none.
std::vector<Cell> wayTo(const Walls& walls, const Worm& worm, Cell target);

// Whether the head can reach a cell its body fills now, by the time the
// body has left it: from there the worm can follow its own tail for ever.
bool canFollowItsTail(const Walls& walls, const Worm& worm);

// How many cells the head can still reach, counting those the body leaves
// in time.
int roomAhead(const Walls& walls, const Worm& worm);

// The worm after following `way` (the head left out) and then eating, which
// makes it `growth` slots longer (none for growth 1).
Worm afterEating(const Worm& worm, const std::vector<Cell>& way, int growth);

// The heading of the next move. `current` is the heading of the last move
// (none while the worm waits at its start), which the worm cannot reverse.
Heading planMove(const Walls& walls, const Worm& worm, std::optional<Cell> apple, std::optional<Heading> current,
                 int growth);

}  // namespace tmz::autoplay
