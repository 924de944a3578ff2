// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules a set of levels must keep beyond its sources' form: every apple
// can be reached, few land out of reach, and the longest way between two
// apples never shrinks from one level to the next.
#include <string>
#include <vector>

#include "levels/level_figures.h"

namespace tmz::levels {

// The game plays nine levels, read one after another.
inline constexpr int kLevelCount = 9;

// At the slowest speed at most this share of apples may land farther away
// than the worm can go before the apple moves. The figure counts shortest
// paths, which a real worm, turning and steering round its own body, rarely
// takes, so the bound is kept tight: at 1 % a perfect player meets such an
// apple about once in seven levels of fifteen apples.
inline constexpr double kOutOfReachBound = 0.01;

// A fault of one level of the set, at a cell of it.
struct LevelProblem {
  int level = 0;  // from 1
  Cell at;
  std::string message;
};

// Checks the figures of levels 1, 2, ... in their order.
std::vector<LevelProblem> checkLevels(const std::vector<LevelFigures>& levels);

}  // namespace tmz::levels
