#pragma once
// The state of one game: level, score, lives, the worm and the apple.
#include <cstdint>

namespace tmz {

struct GameSession {
  float level = 0;
  float score = 0;
  float lives = 3;
  float nextLifeAt = 1;
};

}  // namespace tmz
