// SPDX-License-Identifier: GPL-3.0-or-later
// The movement loop: one step of the worm per pass, paced by display
// frames. The apple timer's handler may run at any poll point of a step,
// between its numbered actions and in the passes of its loops.
#include <string>

#include "game/game.h"
#include "game/play_field.h"
#include "play/apple.h"
#include "play/field_cell.h"
#include "play/play_entries.h"
#include "play/worm.h"
#include "presentation/key_texts.h"

namespace tmz {
namespace {

// Holds the game until an arrow that turns the worm, Enter or Esc. The
// apple timer is stopped meanwhile and catches up with one tick at most.
void pausePlay(Game& game) {
  Pc& pc = game.pc;
  timerStop(pc);
  playTone(pc, 37, 5);
  float resume = 0;
  std::string key;
  do {
    key = readKey(pc);
    if (steer(game.session, key)) resume = 1;
    if (key.empty()) idle(pc);
  } while (!(resume == 1 || key == keys::kEnter || key == keys::kEsc));
  timerOn(pc);
}

// Waits 9 - speed frames; each wait ends as a vertical retrace begins.
void pace(Game& game) {
  Pc& pc = game.pc;
  for (float frame = 1; frame <= 9 - game.settings.speed; ++frame) {
    waitWhileRetrace(pc);
    waitForRetrace(pc);
  }
}

void clearStartCell(Pc& pc, const GameSession& s) {
  fillCell(pc, s.startX, s.startY, kFloorColor);
  drawHead(pc, s);
}

}  // namespace

Entry playLoop(Game& game) {
  Pc& pc = game.pc;
  GameSession& s = game.session;
  for (;;) {
    const std::string key = readKey(pc);
    // The bead drawn at the start cell before the first move is in no slot,
    // so it is cleared here until the body has filled five slots.
    if (s.wormX[5] == 0) clearStartCell(pc, s);
    cycleWormColor(s, game.settings.colors);
    pollEvents(pc);
    if (cellPixel(s.appleCol) == s.headX && cellPixel(s.appleRow) == s.headY) {
      if (eatApple(game)) return Entry::CompleteLevel;
    }
    if (key == keys::kPlus) return Entry::StartLevel;
    if (key == keys::kMinus) {
      s.level -= 2;
      return Entry::StartLevel;
    }
    steer(s, key);
    pollEvents(pc);
    if (key == keys::kEnter) pausePlay(game);
    moveHead(s);
    pollEvents(pc);
    if (s.direction != 0 && moveBodyAndTestCrash(game)) {
      // The crash pause: the picture holds until a key or the next tick.
      waitForKey(pc, 0);
      return Entry::LoseLife;
    }
    pace(game);
    drawHead(pc, s);
    if (key == keys::kEsc) return Entry::ShowTitle;
  }
}

}  // namespace tmz
