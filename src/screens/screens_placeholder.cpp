/*
 * Each of the four screen entry points passes the game and a heading to showPlaceholder and
 * returns whatever Entry that gives back.
 */
#include "screens/screen_entries.h"
#include "shell/game.h"
#include "shell/placeholder_screen.h"

namespace tmz {

Entry runOptionsScreen(Game& game) { return showPlaceholder(game, "OPTIONS"); }
Entry showHighScoreScreen(Game& game) { return showPlaceholder(game, "HIGH SCORES"); }
Entry runHighScoreEntry(Game& game) { return showPlaceholder(game, "HIGH SCORES"); }
Entry runCreditsScreen(Game& game) { return showPlaceholder(game, "CREDITS"); }

}  // namespace tmz
