// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The autoplayer's planner, fed from the game's own state instead of the
// screen: the walls of the level grid, the worm's filled slots and the apple.
#include "autoplay/planner.h"

namespace tmz {
struct GameSession;
}

namespace tmz::soak {

// The planner's heading for the worm's next move from where it stands now;
// `growth` is the game's setting.
autoplay::Heading plannedMove(const GameSession& s, int growth);

}  // namespace tmz::soak
