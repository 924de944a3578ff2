#pragma once
// The apple: placing it, eating it and the one-second timer that moves it.
namespace tmz {

struct Game;

// Chooses a free cell, draws the apple there and arms the timer event.
void placeApple(Game& game);
// Grows the worm, scores and places the next apple. Returns true when this
// was the fifteenth apple of the attempt: the level is complete.
bool eatApple(Game& game);
// The handler of the timer event: counts the seconds and moves an apple
// left uneaten for 15 of them.
void appleTimerTick(Game& game);
void relocateApple(Game& game);

}  // namespace tmz
