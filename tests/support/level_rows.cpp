// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/level_rows.h"

#include <fstream>

namespace tmz::test {

// Builds levels as rows of characters, from the source files or as a plain walled box, and turns
// them into source text or the numeric text of a levels file. A source file that cannot be opened
// gives no rows.
LevelRows sourceLevel(int n) {
  std::ifstream in(std::string(TMZ_SOURCE_DIR) + "/data/levels/level" + std::to_string(n) + ".txt");
  LevelRows rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

LevelRows walledLevel(char inside) {
  LevelRows rows(38, std::string(63, '#'));
  for (int r = 1; r < 37; ++r) rows[static_cast<std::size_t>(r)] = "#" + std::string(61, inside) + "#";
  return rows;
}

int cellValue(const LevelRows& level, int column, int row) {
  // Cells count from 1, string positions from 0.
  const char c = level[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  // A digit stands for itself, so '7' gives 7.
  return c == '#' ? 1 : c == '.' ? 0 : c - '0';
}

std::string sourceText(const LevelRows& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

std::string levelsFileText(const std::vector<LevelRows>& levels) {
  std::string text;
  for (const LevelRows& level : levels) {
    for (int r = 1; r <= 38; ++r) {
      // The space goes before each number but the first, so no line ends in one.
      for (int c = 1; c <= 63; ++c) text += (c > 1 ? " " : "") + std::to_string(cellValue(level, c, r));
      text += "\r\n";
    }
  }
  return text;
}

}  // namespace tmz::test
