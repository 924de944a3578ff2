// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of the settings' values, printed over one another on the
// options screen: each table's names have one length, padded with blanks.
namespace tmz {

struct Game;

// Each prints the name of the current value at its place on the options
// screen, in the current text colour, and ends the line.
void showSpeedName(Game& game);
void showGrowthName(Game& game);
void showColorsName(Game& game);

}  // namespace tmz
