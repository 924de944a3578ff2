// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a picture back: its pixels, its palette and the text it shows.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"

namespace tmz::test {

std::uint8_t pixelAt(const Picture& p, int x, int y);

struct Rgb6 {
  int red, green, blue;
  bool operator==(const Rgb6&) const = default;
};
Rgb6 paletteAt(const Picture& p, int index);

// The colour of the text cell at row r, column c (1-based): the colour of
// its set pixels, or -1 when the cell is blank (all index 0).
int textCellColor(const Picture& p, int row, int column);

// The text of `length` cells from row r, column c, read back through the
// font: a blank cell reads as ' ', a glyph as its character code, anything
// else as '?'.
std::string textAt(const Picture& p, int row, int column, int length);

// All 25 rows as textAt reads them, one line each.
std::string screenText(const Picture& p);

// Whether some row of the picture shows `text`.
bool showsText(const Picture& p, std::string_view text);

}  // namespace tmz::test
