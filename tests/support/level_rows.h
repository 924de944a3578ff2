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

// Levels in the file format: a row of comma-separated numbers per line.
std::string levelsFileText(const std::vector<LevelRows>& levels);

}  // namespace tmz::test
