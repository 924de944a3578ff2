/*
 * Every entry of play passes the same text to showPlaceholder and returns the Entry it gives,
 * without playing a level.
 */
#include "play/play_entries.h"
#include "shell/game.h"
#include "shell/placeholder_screen.h"

namespace tmz {

Entry startLevel(Game& game) { return showPlaceholder(game, "START"); }
Entry playLoop(Game& game) { return showPlaceholder(game, "START"); }
Entry loseLife(Game& game) { return showPlaceholder(game, "START"); }
Entry completeLevel(Game& game) { return showPlaceholder(game, "START"); }

}  // namespace tmz
