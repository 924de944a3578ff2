// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cells placeApple tries, worked out from the random numbers as the
// game states them (seed, seeding rule and recurrence), apart from the
// game's own generator, so that a fault in it shows.
#include <functional>
#include <utility>
#include <vector>

#include "host/host.h"

namespace tmz::test {

// The first `n` cells tried in a game started at once with START: the
// level's set-up seeds from the time of day `startTime`.
std::vector<std::pair<int, int>> randomCells(Hundredths startTime, int n);

// The first apple on level 1, whose interior is open: the first try passes.
std::pair<int, int> firstApple(Hundredths startTime);

// A start time whose first apple passes `wanted`, searched from noon on.
Hundredths startTimeWithFirstApple(const std::function<bool(int column, int row)>& wanted);

// A start time whose first apple lies away from the start cell and the
// cells above and below it, where the tests steer.
Hundredths appleAwayFromStart();

}  // namespace tmz::test
