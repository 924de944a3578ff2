// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether every cell an apple can land on is within the worm's reach from
// its start cell, for each level of a "Levels.dat".
#include <string>
#include <string_view>
#include <vector>

#include "levels/level.h"

namespace tmz::autoplay {

// The levels of a "Levels.dat" as make_levels writes it (whole numbers
// between commas, blanks and line ends), as many whole levels as it holds.
std::vector<levels::Level> readLevelsFile(std::string_view text);

struct LevelReach {
  int appleCells = 0;                     // cells an apple can land on
  std::vector<levels::Cell> unreachable;  // of those, the ones the worm cannot reach from its start
};

LevelReach levelReach(const levels::Level& level);

}  // namespace tmz::autoplay
