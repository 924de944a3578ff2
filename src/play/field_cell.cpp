// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/field_cell.h"

#include "game/play_field.h"
#include "presentation/pc.h"

namespace tmz {

// Paints one cell through fillBox, whose far corner lies kCellPixels - 1 on, short of the next
// cell.
void fillCell(Pc& pc, int x, int y, int color) {
  constexpr int kLast = kCellPixels - 1;
  fillBox(pc, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + kLast),
          static_cast<float>(y + kLast), color);
}

}  // namespace tmz
