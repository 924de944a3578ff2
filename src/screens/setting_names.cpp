// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/setting_names.h"

#include <array>
#include <cmath>

#include "game/game.h"

namespace tmz {
namespace {

// Value 1 is the first name. The options screen steps speed within 1..8 and the other two settings
// within 1..10, so a table and its bounds there must change together.
constexpr std::array<std::string_view, 8> kSpeedNames = {
    "Halted      ", "Crawler     ", "Slow        ", "Quite slow  ",
    "Normal      ", "Rapid       ", "Fast        ", "Swift       ",
};

// runOptionsScreen wipes this row from column 9 to 27 only, so a name starting in column 17 may
// show 11 characters at most; "Pretty much" just fits.
constexpr std::array<std::string_view, 10> kGrowthNames = {
    "None        ", "Little bit  ", "Not much    ", "Somewhat    ", "Normal      ",
    "Good        ", "Shooted up  ", "Pretty much ", "Long        ", "Well-grown  ",
};

constexpr std::array<std::string_view, 10> kColorsNames = {
    "Few     ", "Several ", "A couple", "Some    ", "Normal  ",
    "Pack    ", "Many    ", "Lots    ", "Plenty  ", "Horde   ",
};

constexpr int kNameColumn = 17;

// The entry for a setting's value, counted from 1.
template <std::size_t N>
std::string_view lookUp(const std::array<std::string_view, N>& names, float value) {
  const long i = std::lrint(value);
  // Speed 5 gives index 4, "Normal". A value of 0 would turn into a huge index, on which at()
  // throws instead of reading outside the table.
  return names.at(static_cast<std::size_t>(i - 1));
}

void showName(Game& game, int row, std::string_view name) {
  locateCursor(game.pc, row, kNameColumn);
  printText(game.pc, name, true);
}

std::string_view speedName(float speed) { return lookUp(kSpeedNames, speed); }
std::string_view growthName(float growth) { return lookUp(kGrowthNames, growth); }
std::string_view colorsName(float colors) { return lookUp(kColorsNames, colors); }

}  // namespace

// Rows 11, 13 and 15 are those of the labels that printLabels draws.
void showSpeedName(Game& game) { showName(game, 11, speedName(game.settings.speed)); }
void showGrowthName(Game& game) { showName(game, 13, growthName(game.settings.growth)); }
void showColorsName(Game& game) { showName(game, 15, colorsName(game.settings.colors)); }

}  // namespace tmz
