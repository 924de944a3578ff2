// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three settings of the game, kept for the whole run.

namespace tmz {

struct GameSettings {
  float speed = 5;       // 1..8: each step waits 9 - speed frames
  float growth = 5;      // 1..10: cells added per apple, none at 1
  float colors = 5;      // 1..10: width of the worm's colour cycle
  float appleScore = 0;  // speed + growth, set only by computeAppleScore
};

void computeAppleScore(GameSettings& settings);

}  // namespace tmz
