/*
 * Draws a notice, waits for a key, then empties the keyboard buffer so that no waiting key reaches
 * the title.
 */
#include "shell/placeholder_screen.h"

#include <string>

#include "shell/game.h"

namespace tmz {

Entry showPlaceholder(Game& game, std::string_view name) {
  Pc& pc = game.pc;
  clearScreen(pc);
  locateCursor(pc, 12, 5);
  printText(pc, std::string(name) + " is not here yet", true);
  waitForKey(pc, 0);
  pc.keyboard.buffer.clear();
  clearScreen(pc);
  return Entry::ShowTitle;
}

}  // namespace tmz
