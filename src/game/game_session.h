// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of one game: level, score, lives, the level attempt under way,
// the worm and the apple. Counters are singles, positions and cells 16-bit
// integers, as the game's arithmetic needs them.
#include <array>
#include <cstdint>

#include "game/play_field.h"

namespace tmz {

struct GameSession {
  // Set by START and kept across the levels of one game.
  float level = 0;
  float score = 0;
  float lives = 3;
  float nextLifeAt = 1;  // the next extra life is due at 1000 x nextLifeAt points

  // The level attempt, reset by startLevel.
  float elapsedSeconds = 0;  // timer ticks counted in this attempt
  float applesEaten = 0;
  std::array<std::int16_t, kGridCells + 1> levelGrid{};  // index 0 unused

  // The worm. Slot 1 is the head; a slot whose x is 0 is not filled yet.
  // Slot 0 always holds 0.
  std::array<std::int16_t, kWormSlots + 1> wormX{};
  std::array<std::int16_t, kWormSlots + 1> wormY{};
  float wormLength = 0;
  std::int16_t headX = 0, headY = 0;  // pixel position of the head cell
  std::int16_t startX = 0, startY = 0;
  float direction = 0;  // 0 waiting, 1 up, 2 right, 3 down, 4 left
  std::int16_t wormColor = 0;
  float colorRising = 0;  // 1 while the head colour counts up

  // The apple. Its cell is 0, 0 while no apple lies on the field.
  std::int16_t appleCol = 0, appleRow = 0;
  float appleAge = 0;  // ticks since the apple was placed; carries over attempts
};

}  // namespace tmz
