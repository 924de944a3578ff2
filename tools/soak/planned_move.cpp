// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/planned_move.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/game_session.h"
#include "game/play_field.h"

namespace tmz::soak {

autoplay::Heading plannedMove(const GameSession& s, int growth) {
  autoplay::Walls walls{};
  for (int r = 1; r <= kFieldRows; ++r) {
    for (int c = 1; c <= kFieldColumns; ++c) {
      walls[autoplay::index({c, r})] = s.levelGrid[static_cast<std::size_t>(gridIndex(c, r))] == kWallCell;
    }
  }
  std::optional<autoplay::Heading> current;
  if (s.direction >= 1 && s.direction <= 4) current = static_cast<autoplay::Heading>(static_cast<int>(s.direction));
  // A head that has left the field (in the crash that ends the attempt)
  // has no way to plan: the planner knows the field's cells only.
  if (!insideField(s.headX / kCellPixels, s.headY / kCellPixels)) return current.value_or(autoplay::Heading::Right);
  autoplay::Worm worm;
  worm.length = std::clamp(static_cast<int>(std::lround(s.wormLength)), 1, kWormSlots);
  // Slot 1 is the head once the worm moves; before that only the head is.
  worm.slots.push_back({s.headX / kCellPixels, s.headY / kCellPixels});
  for (int i = 2; i <= worm.length && s.wormX[static_cast<std::size_t>(i)] != 0; ++i) {
    const autoplay::Cell c{s.wormX[static_cast<std::size_t>(i)] / kCellPixels,
                           s.wormY[static_cast<std::size_t>(i)] / kCellPixels};
    if (!insideField(c.column, c.row)) break;
    worm.slots.push_back(c);
  }
  std::optional<autoplay::Cell> apple;
  if (s.appleCol != 0) apple = autoplay::Cell{s.appleCol, s.appleRow};
  return autoplay::planMove(walls, worm, apple, current, growth);
}

}  // namespace tmz::soak
