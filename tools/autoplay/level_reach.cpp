// SPDX-License-Identifier: GPL-3.0-or-later
#include "autoplay/level_reach.h"

#include <cctype>
#include <charconv>

#include "levels/level_figures.h"

namespace tmz::autoplay {

// Turns the text of a levels file into levels and sums up which apple cells the worm can reach.
// The reader collects every number first, treating other characters as separators, and then cuts
// the list into levels by count alone, so line ends carry no meaning.
std::vector<levels::Level> readLevelsFile(std::string_view text) {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < text.size();) {
    if (!(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-')) {
      ++i;
      continue;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc{}) {
      // A minus sign with no digit after it lands here; stepping past it keeps the loop moving.
      ++i;
      continue;
    }
    numbers.push_back(value);
    i = static_cast<std::size_t>(ptr - text.data());
  }
  std::vector<levels::Level> result;
  // Numbers short of a whole level are dropped: 5000 numbers give two levels of 2394.
  for (std::size_t first = 0; first + levels::kCells <= numbers.size(); first += levels::kCells) {
    levels::Level level;
    level.cells.assign(numbers.begin() + static_cast<std::ptrdiff_t>(first),
                       numbers.begin() + static_cast<std::ptrdiff_t>(first + levels::kCells));
    result.push_back(std::move(level));
  }
  return result;
}

LevelReach levelReach(const levels::Level& level) {
  // The level library counts the reachable apple cells and lists the others.
  const levels::LevelFigures figures = levels::levelFigures(level);
  return {figures.appleCells + static_cast<int>(figures.unreachable.size()), figures.unreachable};
}

}  // namespace tmz::autoplay
