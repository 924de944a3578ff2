// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turtle-graphics interpreter: short command texts that steer the
// screen's pen (moves, colour, turn angle, paint fill).
#include <string>
#include <string_view>
#include <vector>

namespace tmz {

struct Pc;

// Interprets `text` from left to right and draws on the screen. An error in
// the text raises "Illegal function call" after what came before it is drawn.
void drawCommands(Pc& pc, std::string_view text);

// A figure of relative moves only (U, D, L and R with a count, each after B
// or not), read once.
class TurtleFigure {
 public:
  explicit TurtleFigure(std::string_view moves);
  const std::string& text() const { return text_; }

 private:
  friend void drawPaintedFigure(Pc&, int, int, int, const TurtleFigure&);
  struct Move {
    int dx, dy;
    bool draw;
  };
  std::string text_;
  std::vector<Move> moves_;
};

// Draws exactly as drawCommands(pc, "bm<x>,<y>c<color>" + figure's text +
// "p<color>,<color>") does, for x and y of 0 or more: what the movement loop
// draws every step. While the pen turns no corner (the usual case) it does
// so without reading any text.
void drawPaintedFigure(Pc& pc, int x, int y, int color, const TurtleFigure& figure);

}  // namespace tmz
