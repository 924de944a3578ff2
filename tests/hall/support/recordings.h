// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recordings for the hall's tests: the shipped complete game, and short
// games lost in three crashes, made on the spot.
#include <string>

namespace tmz::test {

std::string readFile(const std::string& path);
// tests/fixtures/complete_game.tmzrec: 4343 points, the name "AUTOPLAY".
std::string completeGame();
// The game folder's "Levels.dat".
std::string shippedLevels();
// A game lost at once with no points, recorded at start time `hundredths`
// on a "High.dat" whose record (the complete game's) it does not beat, so
// it asks for no name. `cutShort` ends the recording in the middle of play.
std::string lostGame(int hundredths, bool cutShort = false);

}  // namespace tmz::test
