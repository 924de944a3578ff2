// SPDX-License-Identifier: GPL-3.0-or-later
#include "levels/level_figures.h"

#include <cstdint>

namespace tmz::levels {
namespace {

constexpr std::int64_t kInputClockHz = 1'193'182;
constexpr std::int64_t kClockTickCycles = 65'536;
constexpr std::int64_t kFramesPerSecond = 70;

// The apple timer event fires every 18 clock ticks (its one-second interval
// is 18 x 1 + round(1 / 5) ticks), and placeApple restarts its countdown, so
// the first tick for a new apple comes on the 18th clock tick: 17 to 18 tick
// periods after the apple was drawn, depending on where in a tick it was
// drawn. The 15th tick moves the apple, 17 + 14 x 18 = 269 to 270 periods
// after it was drawn: at least 269 x 65 536 cycles, 14.77 s.
constexpr std::int64_t kShortestAppleLifeTicks = 17 + 14 * 18;

// The field with a ring of walls around it, so that a step never needs a
// bounds test: padded cell (column, row) is at row * kPaddedColumns + column.
constexpr int kPaddedColumns = kColumns + 2;
constexpr std::size_t kPaddedCells = static_cast<std::size_t>(kPaddedColumns * (kRows + 2));
constexpr std::array<int, 4> kSteps = {1, -1, kPaddedColumns, -kPaddedColumns};

std::size_t paddedIndex(Cell c) { return static_cast<std::size_t>(c.row * kPaddedColumns + c.column); }
Cell paddedCell(std::size_t index) {
  return {static_cast<int>(index % kPaddedColumns), static_cast<int>(index / kPaddedColumns)};
}

std::vector<unsigned char> crossableCells(const Level& level) {
  std::vector<unsigned char> open(kPaddedCells, 0);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      open[paddedIndex({column, row})] = crossable(level, {column, row});
    }
  }
  return open;
}

// Steps from `from` to every cell, -1 where the worm cannot go; `queue` is
// scratch space.
void distancesFrom(const std::vector<unsigned char>& open, std::size_t from, std::vector<int>& distance,
                   std::vector<std::size_t>& queue) {
  distance.assign(kPaddedCells, -1);
  queue.clear();
  distance[from] = 0;
  queue.push_back(from);
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const std::size_t at = queue[next];
    for (int step : kSteps) {
      const std::size_t to = static_cast<std::size_t>(static_cast<int>(at) + step);
      if (open[to] && distance[to] < 0) {
        distance[to] = distance[at] + 1;
        queue.push_back(to);
      }
    }
  }
}

}  // namespace

// A step waits 9 - speed display frames, and the display shows 70 frames a
// second: 8.75 steps a second at speed 1, 17.5 at speed 5, 70 at speed 8.
// The next apple is placed early in the step that eats the last one, before
// that step's move; the d-th move reaches a cell d steps away and the apple
// there is eaten at the start of the step after it, d x (9 - speed) frames
// after it was placed. That is in time when it comes before the apple's
// shortest life of 269 clock ticks:
//   d x (9 - speed) x 1 193 182 / 70 < 269 x 65 536 cycles,
// which is 1034.2 frames: 129 steps at speed 1, 258 at speed 5, 1034 at 8.
int stepsWithinAppleLife(int speed) {
  // Both sides times 70, to stay in whole numbers.
  const std::int64_t stepLength = (9 - speed) * kInputClockHz;
  const std::int64_t life = kShortestAppleLifeTicks * kClockTickCycles * kFramesPerSecond;
  std::int64_t steps = life / stepLength;
  if (steps * stepLength == life) --steps;  // arriving just as it moves is too late
  return static_cast<int>(steps);
}

LevelFigures levelFigures(const Level& level) {
  LevelFigures figures;
  const std::vector<unsigned char> open = crossableCells(level);
  std::vector<int> distance;
  std::vector<std::size_t> queue;
  distancesFrom(open, paddedIndex({kStartColumn, kStartRow}), distance, queue);
  std::vector<std::size_t> apples;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell c{column, row};
      if (!appleCell(level, c)) continue;
      if (distance[paddedIndex(c)] < 0) {
        figures.unreachable.push_back(c);
      } else {
        apples.push_back(paddedIndex(c));
      }
    }
  }
  figures.appleCells = static_cast<int>(apples.size());
  if (apples.empty()) return figures;

  // How many ordered pairs lie each number of steps apart.
  std::vector<std::int64_t> pairsAt(kCells, 0);
  for (std::size_t from : apples) {
    distancesFrom(open, from, distance, queue);
    for (std::size_t to : apples) {
      const int d = distance[to];
      ++pairsAt[static_cast<std::size_t>(d)];
      if (d > figures.longestPath) {
        figures.longestPath = d;
        figures.longestFrom = paddedCell(from);
        figures.longestTo = paddedCell(to);
      }
    }
  }
  const double pairs = static_cast<double>(apples.size()) * static_cast<double>(apples.size());
  double steps = 0;
  for (std::size_t d = 0; d < pairsAt.size(); ++d) steps += static_cast<double>(d) * static_cast<double>(pairsAt[d]);
  figures.meanPath = steps / pairs;
  for (std::size_t s = 0; s < kFigureSpeeds.size(); ++s) {
    std::int64_t far = 0;
    for (std::size_t d = static_cast<std::size_t>(stepsWithinAppleLife(kFigureSpeeds[s])) + 1; d < pairsAt.size();
         ++d) {
      far += pairsAt[d];
    }
    figures.outOfReach[s] = static_cast<double>(far) / pairs;
  }
  return figures;
}

}  // namespace tmz::levels
