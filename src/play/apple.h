// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The apple: placing it (which arms the one-second timer that moves it) and
// eating it.
namespace tmz {

struct Game;

// Chooses a free cell, draws the apple there and arms the timer event.
void placeApple(Game& game);
// Grows the worm, scores and places the next apple. Returns true when this
// was the fifteenth apple of the attempt: the level is complete.
bool eatApple(Game& game);
}  // namespace tmz
