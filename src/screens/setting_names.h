#pragma once
// The names of the settings' values, printed over one another on the
// options screen: each table's names have one length, padded with blanks.
#include <string_view>

namespace tmz {

struct Game;

std::string_view speedName(float speed);    // 1..8, 12 characters
std::string_view growthName(float growth);  // 1..10, 12 characters
std::string_view colorsName(float colors);  // 1..10, 8 characters

// Each prints the name of the current value at its place on the options
// screen, in the current text colour, and ends the line.
void showSpeedName(Game& game);
void showGrowthName(Game& game);
void showColorsName(Game& game);

}  // namespace tmz
