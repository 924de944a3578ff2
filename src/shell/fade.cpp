// SPDX-License-Identifier: GPL-3.0-or-later
// The exit: palette entries 0..137 darken one step per pass, one pass per
// display frame, until every component is 0.
#include "game/game.h"
#include "shell/shell_entries.h"

namespace tmz {
namespace {

// The highest palette index the game draws with (the logo's glyph 7).
constexpr int kLastFadedIndex = 137;

float darker(float v) { return v > 0 ? v - 1 : v; }

}  // namespace

Entry fadeOutAndExit(Game& game) {
  Pc& pc = game.pc;
  for (;;) {
    float passTotal = 0;
    for (int i = 0; i <= kLastFadedIndex; ++i) {
      const Rgb c = readDac(pc, i);
      const float red = darker(c.red), green = darker(c.green), blue = darker(c.blue);
      writeDac(pc, i, red, green, blue);
      passTotal = passTotal + red + blue + green;
    }
    if (passTotal == 0) return Entry::Exit;
    waitWhileRetrace(pc);
    waitForRetrace(pc);
  }
}

}  // namespace tmz
