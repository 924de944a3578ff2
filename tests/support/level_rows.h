// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Levels as the tests write them: 38 rows of 63 cells, '.' floor, '#' wall,
// a digit another cell value.
#include <string>
#include <vector>

namespace tmz::test {

using LevelRows = std::vector<std::string>;

// One of the game's level sources, data/levels/levelN.txt.
LevelRows sourceLevel(int n);

// A level walled at its border with every other cell `inside`.
LevelRows walledLevel(char inside);

int cellValue(const LevelRows& level, int column, int row);

// A level's source text: its rows, each ended by a line feed.
std::string sourceText(const LevelRows& rows);

// Levels as "Levels.dat" holds them: the numbers of the cells, row by row.
// Written here a row per line with blanks between the numbers; the game
// reads numbers, not lines, and a blank ends one as a comma does.
std::string levelsFileText(const std::vector<LevelRows>& levels);

}  // namespace tmz::test
