// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of one step of the worm.
#include <string_view>

namespace tmz {

struct Game;
struct GameSession;
struct Pc;

// Draws the head bead at (headX, headY) in wormColor.
void drawHead(Pc& pc, const GameSession& s);
// Steps the head colour up or down between 32 and the bound set by `colors`.
void cycleWormColor(GameSession& s, float colors);
// Takes an arrow key as the new direction unless it is the reverse of the
// current one. Returns true when the direction changed.
bool steer(GameSession& s, std::string_view key);
// Moves the head one cell in the current direction.
void moveHead(GameSession& s);
// Clears the tail cell, shifts the body, stores the head and tests for a
// crash into the body, a wall or the edge of the field.
bool moveBodyAndTestCrash(Game& game);

}  // namespace tmz
