// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry points of the program shell.
#include "game/entry.h"

namespace tmz {

struct Game;

// Start-up: settings, screen, menu choice and background; then the title.
Entry startUp(Game& game);
Entry showTitle(Game& game);
Entry showMenu(Game& game);
Entry fadeOutAndExit(Game& game);

}  // namespace tmz
