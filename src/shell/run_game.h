#pragma once
// The game from start-up to its end, as a loop over entry points.
#include "game/entry.h"

namespace tmz {

struct Game;
struct Pc;

// Runs one entry point and returns the one to continue at.
Entry runEntry(Game& game, Entry entry);

// Runs the game on `pc` and returns the exit status: 0 after END, 255 after
// a run-time error and its report. A HostExit from the host passes through,
// except during the report, which then ends with 255.
int runGame(Pc& pc);

}  // namespace tmz
