// SPDX-License-Identifier: GPL-3.0-or-later
// After a crash: the crash tune, one life less, and either the same level
// again after Enter or the end of the game.
#include "game/game.h"
#include "play/play_entries.h"
#include "play/wait_for_enter.h"

namespace tmz {

Entry loseLife(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  timerOff(pc);
  playMusic(pc, "mf<<l8gggl16gal8c>>");
  s.lives -= 1;
  s.level -= 1;  // startLevel adds it back
  if (s.lives > 0) {
    locateCursor(pc, 12, 15);
    printText(pc, "PRESS ENTER", true);
    waitForEnter(pc);
    return Entry::StartLevel;
  }
  // Game over: the crashed field stays until a new key press.
  waitForKey(pc, 0);
  return Entry::HighScoreEntry;
}

}  // namespace tmz
