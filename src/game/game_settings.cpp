// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_settings.h"

namespace tmz {

void computeAppleScore(GameSettings& settings) { settings.appleScore = settings.speed + settings.growth; }

}  // namespace tmz
