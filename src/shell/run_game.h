// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game from start-up to its end, as a loop over entry points.
#include <functional>

#include "game/entry.h"

namespace tmz {

struct Game;
struct Pc;

// Runs one entry point and returns the one to continue at.
Entry runEntry(Game& game, Entry entry);

// Sees each entry point just before the loop runs it, with the game as it
// stands then: a recording notes the entry points taken, a test may put the
// game into a state. It cannot change where the loop goes.
using EntryObserver = std::function<void(Entry entry, Game& game)>;

// Runs entry points on `game`, from `start` until one continues at Exit,
// calling `observe` (when set) before each. Returns the exit status: 0 after
// END, 255 after a run-time error and its report. A HostExit from the host
// passes through, except during the report, which then ends with 255. The
// game is left as the last entry point left it.
int runEntries(Game& game, Entry start = Entry::StartUp, const EntryObserver& observe = {});

// The whole game on `pc`: runEntries from start-up on a game of its own.
int runGame(Pc& pc);

}  // namespace tmz
