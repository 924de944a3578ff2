// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/run_game.h"

#include <memory>

#include "game/game.h"
#include "host/host.h"
#include "presentation/run_time_error.h"
#include "shell/entry_points.h"

namespace tmz {

Entry runEntry(Game& game, Entry entry) {
  const EntryPoint& point = entryPoint(entry);
  // An entry without a function gives Exit, which ends the loop in runEntries.
  return point.function != nullptr ? point.function(game) : Entry::Exit;
}

int runEntries(Game& game, Entry start, const EntryObserver& observe) {
  try {
    // Exit is tested before the observer is called, so observe never sees it, and a start of Exit
    // runs nothing.
    for (Entry next = start; next != Entry::Exit;) {
      if (observe) observe(next, game);
      next = runEntry(game, next);
    }
    stopSound(game.pc);
    return 0;
  } catch (const RuntimeError& error) {
    // An exception thrown inside a handler escapes the whole try statement, so the report needs a
    // try of its own.
    try {
      showErrorReport(game.pc, error);
    } catch (const HostExit&) {
    }
    return kErrorExitStatus;
  }
}

int runGame(Pc& pc) {
  // The game is large (its worm has 3000 slots); keep it off the stack.
  auto game = std::make_unique<Game>(pc);
  return runEntries(*game);
}

}  // namespace tmz
