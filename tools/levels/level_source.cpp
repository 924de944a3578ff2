// SPDX-License-Identifier: GPL-3.0-or-later
#include "levels/level_source.h"

#include <algorithm>
#include <array>

namespace tmz::levels {
namespace {

// Turns the text of a level into a Level and a list of faults. readLevelSource splits the text
// into lines, stores each cell it can read and marks it as given, then checks the number of rows,
// the border and the start cell. A fault seldom stops the reading, so one pass can report many.
// The Level comes back filled in even when there are faults, so a caller must look at the problems
// before using it.
std::string shown(char c) {
  if (c >= 32 && c < 127) return std::string("'") + c + "'";
  // Where char is signed, byte 233 would print as -23 without the cast.
  return "character " + std::to_string(static_cast<unsigned char>(c));
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// The lines are views into the text, so it must outlive them. A line end at the very end of the
// text adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  while (!lines.empty() && blank(lines.back())) lines.pop_back();
  return lines;
}

}  // namespace

int sourceCellValue(char c) {
  if (c == '.') return kFloor;
  if (c == '#') return kWall;
  if (c >= '0' && c <= '9') return c - '0';
  return -1;
}

LevelSource readLevelSource(std::string_view text) {
  LevelSource source;
  auto problem = [&](int line, int column, std::string message) {
    source.problems.push_back({line, column, std::move(message)});
  };
  // Which cells the text gave, so that a missing cell is not blamed twice.
  std::array<bool, kCells> given{};

  const std::vector<std::string_view> lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    // One fault stands for all the surplus rows.
    if (line > kRows) {
      problem(line, 1, "more than " + std::to_string(kRows) + " rows");
      break;
    }
    const std::string_view row = lines[i];
    for (std::size_t j = 0; j < row.size() && j < kColumns; ++j) {
      const int column = static_cast<int>(j) + 1;
      const int value = sourceCellValue(row[j]);
      if (value < 0) {
        problem(line, column, shown(row[j]) + " is not a cell ('.' floor, '#' wall, or a digit)");
        continue;
      }
      const std::size_t index = cellIndex({column, line});
      source.level.cells[index] = value;
      given[index] = true;
    }
    // Surplus characters were not read above and share one fault. A row of 60 cells is reported at
    // column 61, the first one missing.
    if (row.size() > kColumns) {
      problem(line, kColumns + 1, "row longer than " + std::to_string(kColumns) + " cells");
    } else if (row.size() < kColumns) {
      problem(line, static_cast<int>(row.size()) + 1,
              "row has " + std::to_string(row.size()) + " cells, not " + std::to_string(kColumns));
    }
  }
  if (lines.size() < kRows) {
    problem(static_cast<int>(lines.size()) + 1, 1,
            "level has " + std::to_string(lines.size()) + " rows, not " + std::to_string(kRows));
  }

  // The walls along the border are all that keeps the head on the field. A
  // gap in the top or bottom wall is one fault, however wide.
  auto open = [&](Cell c) { return given[cellIndex(c)] && valueAt(source.level, c) != kWall; };
  for (int row : {1, kRows}) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!open({column, row})) continue;
      // The inner loop moves the outer loop's column: a gap from 5 to 7 gives one fault at column
      // 5, and the search goes on at 8.
      const int first = column;
      while (column < kColumns && open({column + 1, row})) ++column;
      problem(row, first,
              "the border must be wall ('#')" +
                  (column > first ? ", columns " + std::to_string(first) + " to " + std::to_string(column) : ""));
    }
  }
  // The corners belong to the rows checked above, so they are left out here.
  for (int row = 2; row < kRows; ++row) {
    for (int column : {1, kColumns}) {
      if (open({column, row})) problem(row, column, "the border must be wall ('#')");
    }
  }
  const Cell start{kStartColumn, kStartRow};
  if (given[cellIndex(start)] && valueAt(source.level, start) != kFloor) {
    problem(kStartRow, kStartColumn, "the start cell must be open floor ('.')");
  }
  // Border and start faults are found after all rows are read, so they must be sorted in among the
  // others.
  std::stable_sort(source.problems.begin(), source.problems.end(), [](const SourceProblem& a, const SourceProblem& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return source;
}

}  // namespace tmz::levels
