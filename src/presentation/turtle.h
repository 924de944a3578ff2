// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turtle-graphics interpreter: short command texts that steer the
// screen's pen (moves, colour, turn angle, paint fill).
#include <string_view>

namespace tmz {

struct Pc;

// Interprets `text` from left to right and draws on the screen. An error in
// the text raises "Illegal function call" after what came before it is drawn.
void drawCommands(Pc& pc, std::string_view text);

}  // namespace tmz
