#include "shell/run_game.h"

#include <memory>

#include "game/game.h"
#include "host/host.h"
#include "play/play_entries.h"
#include "presentation/run_time_error.h"
#include "screens/screen_entries.h"
#include "shell/shell_entries.h"

namespace tmz {

Entry runEntry(Game& game, Entry entry) {
  switch (entry) {
    case Entry::StartUp: return startUp(game);
    case Entry::ShowTitle: return showTitle(game);
    case Entry::ShowMenu: return showMenu(game);
    case Entry::StartLevel: return startLevel(game);
    case Entry::PlayLoop: return playLoop(game);
    case Entry::LoseLife: return loseLife(game);
    case Entry::CompleteLevel: return completeLevel(game);
    case Entry::OptionsScreen: return runOptionsScreen(game);
    case Entry::HighScoreScreen: return showHighScoreScreen(game);
    case Entry::HighScoreEntry: return runHighScoreEntry(game);
    case Entry::CreditsScreen: return runCreditsScreen(game);
    case Entry::FadeOutAndExit: return fadeOutAndExit(game);
    case Entry::Exit: break;
  }
  return Entry::Exit;
}

int runEntries(Game& game, Entry start, const EntryObserver& observe) {
  try {
    for (Entry next = start; next != Entry::Exit;) {
      if (observe) observe(next, game);
      next = runEntry(game, next);
    }
    stopSound(game.pc);
    return 0;
  } catch (const RuntimeError& error) {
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
