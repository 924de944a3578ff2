// SPDX-License-Identifier: GPL-3.0-or-later
#include "autoplay/planner.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tmz::autoplay {
namespace {

constexpr std::array<Heading, 4> kHeadings = {Heading::Up, Heading::Right, Heading::Down, Heading::Left};

// The move at which each cell is free: a cell the worm's slot s fills is
// left when the tail passes it, length - s + 1 moves from now.
std::array<int, kCells> freeFrom(const Worm& worm) {
  std::array<int, kCells> free{};
  for (std::size_t i = 0; i < worm.slots.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    int& f = free[index(worm.slots[i])];
    f = std::max(f, worm.length - slot + 1);
  }
  return free;
}

// Moves from the head to each cell the head can reach, -1 elsewhere; a cell
// counts as reached only at a move when it is free. The search ends early
// once `done` holds for a cell reached.
template <typename Done>
std::array<int, kCells> movesFrom(const Walls& walls, const Worm& worm, const std::array<int, kCells>& free, Done done,
                                  std::array<int, kCells>* from = nullptr) {
  std::array<int, kCells> moves;
  moves.fill(-1);
  const Cell head = worm.slots.front();
  moves[index(head)] = 0;
  std::vector<Cell> queue{head};
  queue.reserve(kCells);
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const Cell at = queue[next];
    const int m = moves[index(at)] + 1;
    for (Heading h : kHeadings) {
      const Cell to = step(at, h);
      if (!onField(to)) continue;
      const std::size_t i = index(to);
      if (walls[i] || moves[i] >= 0 || m < free[i]) continue;
      moves[i] = m;
      if (from) (*from)[i] = static_cast<int>(index(at));
      if (done(i)) return moves;
      queue.push_back(to);
    }
  }
  return moves;
}

Cell cellAt(std::size_t i) { return {static_cast<int>(i % kColumns) + 1, static_cast<int>(i / kColumns) + 1}; }

// The worm after one move to `to`, without eating.
Worm moved(const Worm& worm, Cell to) {
  Worm w;
  w.length = worm.length;
  w.slots.push_back(to);
  for (std::size_t i = 0; i < worm.slots.size() && w.slots.size() < static_cast<std::size_t>(worm.length); ++i) {
    w.slots.push_back(worm.slots[i]);
  }
  return w;
}

Heading headingTo(Cell from, Cell to) {
  for (Heading h : kHeadings) {
    if (step(from, h) == to) return h;
  }
  return Heading::Right;
}

}  // namespace

Cell step(Cell c, Heading h) {
  switch (h) {
    case Heading::Up: return {c.column, c.row - 1};
    case Heading::Right: return {c.column + 1, c.row};
    case Heading::Down: return {c.column, c.row + 1};
    case Heading::Left: return {c.column - 1, c.row};
  }
  return c;
}

Heading opposite(Heading h) {
  switch (h) {
    case Heading::Up: return Heading::Down;
    case Heading::Right: return Heading::Left;
    case Heading::Down: return Heading::Up;
    case Heading::Left: return Heading::Right;
  }
  return h;
}

std::vector<Cell> wayTo(const Walls& walls, const Worm& worm, Cell target) {
  std::array<int, kCells> from;
  from.fill(-1);
  if (!onField(target)) return {};
  const std::size_t goal = index(target);
  const std::array<int, kCells> moves = movesFrom(
      walls, worm, freeFrom(worm), [goal](std::size_t i) { return i == goal; }, &from);
  if (moves[goal] <= 0) return {};
  std::vector<Cell> way;
  for (std::size_t i = index(target); moves[i] > 0; i = static_cast<std::size_t>(from[i])) way.push_back(cellAt(i));
  std::reverse(way.begin(), way.end());
  return way;
}

bool canFollowItsTail(const Walls& walls, const Worm& worm) {
  const std::array<int, kCells> free = freeFrom(worm);
  bool reached = false;
  movesFrom(walls, worm, free, [&](std::size_t i) { return reached = free[i] > 0; });
  return reached;
}

int roomAhead(const Walls& walls, const Worm& worm) {
  const std::array<int, kCells> moves = movesFrom(walls, worm, freeFrom(worm), [](std::size_t) { return false; });
  return static_cast<int>(std::count_if(moves.begin(), moves.end(), [](int m) { return m > 0; }));
}

Worm afterEating(const Worm& worm, const std::vector<Cell>& way, int growth) {
  Worm w = worm;
  for (Cell c : way) w = moved(w, c);
  if (growth >= 2) w.length += growth;
  return w;
}

Heading planMove(const Walls& walls, const Worm& worm, std::optional<Cell> apple, std::optional<Heading> current,
                 int growth) {
  const Cell head = worm.slots.front();
  if (apple && *apple != head) {
    const std::vector<Cell> way = wayTo(walls, worm, *apple);
    if (!way.empty()) {
      if (canFollowItsTail(walls, afterEating(worm, way, growth))) return headingTo(head, way.front());
    }
  }
  // No safe way to the apple: of the moves after which the worm can still
  // follow its tail, the one that brings the apple nearest; when there is
  // none, the one that keeps the most room.
  std::optional<Heading> best;
  bool bestSafe = false;
  int bestRoom = -1, bestDistance = std::numeric_limits<int>::max();
  const std::array<int, kCells> free = freeFrom(worm);
  for (Heading h : kHeadings) {
    if (current && h == opposite(*current)) continue;
    const Cell to = step(head, h);
    if (!onField(to) || walls[index(to)] || free[index(to)] > 1) continue;
    // A move onto the apple eats it: the worm grows.
    const Worm w = apple && to == *apple ? afterEating(worm, {to}, growth) : moved(worm, to);
    const bool safe = canFollowItsTail(walls, w);
    const int room = roomAhead(walls, w);
    int distance = std::numeric_limits<int>::max() - 1;
    if (apple) {
      const std::vector<Cell> way = wayTo(walls, w, *apple);
      if (!way.empty() || to == *apple) distance = static_cast<int>(way.size());
    }
    const bool better =
        !best || (safe && !bestSafe) ||
        (safe == bestSafe &&
         (safe ? distance < bestDistance || (distance == bestDistance && room > bestRoom) : room > bestRoom));
    if (better) {
      best = h;
      bestSafe = safe;
      bestRoom = room;
      bestDistance = distance;
    }
  }
  return best.value_or(current.value_or(Heading::Right));
}

}  // namespace tmz::autoplay
