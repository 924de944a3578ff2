#pragma once
// Everything one run of the game keeps between its screens.
#include "play/game_session.h"
#include "presentation/pc.h"
#include "screens/high_score_entry.h"
#include "shell/game_settings.h"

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
