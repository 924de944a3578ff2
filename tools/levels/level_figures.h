// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far apart apples land on a level, against how far the worm can go
// before an apple moves away.
#include <array>
#include <vector>

#include "levels/level.h"

namespace tmz::levels {

// The speeds whose figures are given: the slowest, the default, the fastest.
inline constexpr std::array<int, 3> kFigureSpeeds = {1, 5, 8};

// The most steps the worm can make from the moment an apple is placed and
// still eat it before the apple timer moves it; speed is 1..8.
int stepsWithinAppleLife(int speed);

struct LevelFigures {
  int appleCells = 0;             // cells an apple can land on, reachable from the start
  std::vector<Cell> unreachable;  // cells an apple can land on that the worm cannot reach
  // Shortest paths, in steps, from the cell of an eaten apple to the next
  // apple, over all ordered pairs of apple cells: placeApple picks each cell
  // alike, whatever the last one was, and may pick the same cell again.
  double meanPath = 0;
  int longestPath = 0;
  Cell longestFrom, longestTo;
  // For each of kFigureSpeeds, the share (0..1) of those pairs that are more
  // than stepsWithinAppleLife(speed) apart.
  std::array<double, kFigureSpeeds.size()> outOfReach{};
};

LevelFigures levelFigures(const Level& level);

}  // namespace tmz::levels
