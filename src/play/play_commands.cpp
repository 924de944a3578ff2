// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/play_commands.h"

#include "game/play_field.h"
#include "presentation/text_files.h"

namespace tmz {
namespace {

// The b moves travel undrawn from the cell's corner to pixel (2, 1); eleven one-pixel strokes then
// touch twelve pixels, columns 1 to 4 by rows 1 to 4 without the corners.
constexpr const char* kAppleShape = "bd1br2r1d1r1d1l1d1l1u1l1u1r1";

std::string moveTo(int x, int y) { return "bm" + numberText(x) + "," + numberText(y); }

}  // namespace

std::string headBeadCommands(int x, int y, int color) {
  // Built in one buffer: the movement loop draws a bead every step.
  const std::string c = numberText(color);
  std::string text;
  text.reserve(80);
  text += "bm";
  text += numberText(x);
  text += ',';
  text += numberText(y);
  text += 'c';
  text += c;
  text += kHeadBeadMoves;
  // The moves leave the pen inside the outline, so the fill starts there and stops at edges of its
  // own colour.
  text += 'p';
  text += c;
  text += ',';
  text += c;
  return text;
}

std::string appleCommands(int column, int row) {
  return moveTo(cellPixel(column), cellPixel(row)) + "c12" + kAppleShape;
}

std::string appleEraseCommands(int column, int row) {
  return moveTo(cellPixel(column), cellPixel(row)) + "c0" + kAppleShape;
}

}  // namespace tmz
