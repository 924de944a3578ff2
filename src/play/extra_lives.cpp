// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/extra_lives.h"

#include "game/game.h"
#include "play/status_line.h"

namespace tmz {
namespace {

// Turns score into lives by moving the threshold nextLifeAt up one for each thousand reached, so
// repeated calls never pay twice.
constexpr float kLastThreshold = 100;  // thousands of points
constexpr float kPointsPerLife = 1000;

}  // namespace

void awardExtraLives(Game& game, ExtraLifeForm form) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  // Fixed before the loop, so nextLifeAt stops at 101; from 1, a score of 2500 gives two lives.
  const float passes = kLastThreshold - s.nextLifeAt + 1;
  for (float pass = 1; pass <= passes; ++pass) {
    if (!(s.nextLifeAt * kPointsPerLife <= s.score)) continue;
    s.nextLifeAt += 1;
    s.lives += 1;
    if (form == ExtraLifeForm::Play) {
      playMusic(pc, "mbl16gp16gal8g");
      printLives(game);
    } else {
      playMusic(pc, "mfl16gp16gal8g");
    }
  }
}

}  // namespace tmz
