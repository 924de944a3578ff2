// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry points of play.
#include "game/entry.h"

namespace tmz {

struct Game;

Entry startLevel(Game& game);
Entry playLoop(Game& game);
Entry loseLife(Game& game);
Entry completeLevel(Game& game);

}  // namespace tmz
