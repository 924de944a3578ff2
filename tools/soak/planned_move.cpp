// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/planned_move.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/game_session.h"
#include "game/play_field.h"

namespace tmz::soak {

// Translates the game's state into the planner's types and returns the heading it picks; nothing
// is kept between calls.
autoplay::Heading plannedMove(const GameSession& s, int growth) {
  autoplay::Walls walls{};
  for (int r = 1; r <= kFieldRows; ++r) {
    for (int c = 1; c <= kFieldColumns; ++c) {
      walls[autoplay::index({c, r})] = s.levelGrid[static_cast<std::size_t>(gridIndex(c, r))] == kWallCell;
    }
  }
  autoplay::Worm worm;
  // The clamp keeps the slot numbers read below within 1 to kWormSlots.
  worm.length = std::clamp(static_cast<int>(std::lround(s.wormLength)), 1, kWormSlots);
  // Slot 1 is the head once the worm moves; before that only the head is.
  worm.slots.push_back({s.headX / kCellPixels, s.headY / kCellPixels});
  // An x of 0 marks a slot not yet filled, so a worm still growing out yields fewer slots than its
  // length.
  for (int i = 2; i <= worm.length && s.wormX[static_cast<std::size_t>(i)] != 0; ++i) {
    worm.slots.push_back(
        {s.wormX[static_cast<std::size_t>(i)] / kCellPixels, s.wormY[static_cast<std::size_t>(i)] / kCellPixels});
  }
  std::optional<autoplay::Cell> apple;
  // Column 0 means no apple is out.
  if (s.appleCol != 0) apple = autoplay::Cell{s.appleCol, s.appleRow};
  std::optional<autoplay::Heading> current;
  // Any direction outside 1 to 4 leaves the planner without a current heading.
  if (s.direction >= 1 && s.direction <= 4) current = static_cast<autoplay::Heading>(static_cast<int>(s.direction));
  return autoplay::planMove(walls, worm, apple, current, growth);
}

}  // namespace tmz::soak
