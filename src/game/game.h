// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything one run of the game keeps between its screens.
#include "game/game_session.h"
#include "game/game_settings.h"
#include "game/high_score_entry.h"
#include "presentation/pc.h"

namespace tmz {

struct Game {
  explicit Game(Pc& p) : pc(p) {}

  Pc& pc;
  GameSettings settings;
  float menuChoice = 1;  // 1 START .. 5 END
  GameSession session;
  HighScoreEntry highScore;
};

}  // namespace tmz
