// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Level sources: one text line per row, one character per cell.
#include <string>
#include <string_view>
#include <vector>

#include "levels/level.h"

namespace tmz::levels {

// A fault at a line and column of a source, both from 1.
struct SourceProblem {
  int line = 0;
  int column = 0;
  std::string message;
};

struct LevelSource {
  Level level;
  std::vector<SourceProblem> problems;  // every fault found, in the order of the text
};

// The value a source character stands for: '.' 0, '#' 1, a digit its value;
// -1 for any other character.
int sourceCellValue(char c);

// Reads a source of 38 lines of 63 cells, lines ended by LF or CR LF; blank
// lines after the last row are allowed. Checks that the border is wall and
// the start cell open floor. Cells that could not be read stay walls.
LevelSource readLevelSource(std::string_view text);

}  // namespace tmz::levels
