// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry points of the screens around play.
#include "game/entry.h"

namespace tmz {

struct Game;

Entry runOptionsScreen(Game& game);
Entry showHighScoreScreen(Game& game);
Entry runHighScoreEntry(Game& game);
Entry runCreditsScreen(Game& game);

}  // namespace tmz
