// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/picture_reading.h"

#include <array>

#include "presentation/font.h"

namespace tmz::test {

// Pixels are stored row by row, so (5, 2) is at 2 * kScreenWidth + 5. Nothing is range-checked:
// both coordinates must lie on the screen.
std::uint8_t pixelAt(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

Rgb6 paletteAt(const Picture& p, int index) {
  // Each colour takes three neighbouring entries: index 2 reads entries 6, 7 and 8.
  const auto i = static_cast<std::size_t>(index) * 3;
  return {p.palette[i], p.palette[i + 1], p.palette[i + 2]};
}

int textCellColor(const Picture& p, int row, int column) {
  int color = -1;
  // Rows and columns count from 1, so row 3 covers pixel rows 16 to 23.
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      // The last set pixel scanned wins, so a cell of several colours reports its lowest, then
      // rightmost one.
      if (const int v = pixelAt(p, x, y); v != 0) color = v;
    }
  }
  return color;
}

std::string textAt(const Picture& p, int row, int column, int length) {
  const Font& font = kPcFont;
  std::string text;
  for (int c = column; c < column + length; ++c) {
    std::array<std::uint8_t, 8> cell{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The leftmost pixel is the top bit of the glyph row, as in the font.
        if (pixelAt(p, 8 * (c - 1) + x, 8 * (row - 1) + y) != 0)
          cell[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    // Only the blank glyphs (0, 32 and 255) look alike.
    char found = '?';
    if (cell == std::array<std::uint8_t, 8>{}) {
      found = ' ';
    } else {
      for (int code = 1; code < 256; ++code) {
        if (font[static_cast<std::size_t>(code)] == cell) {
          found = static_cast<char>(code);
          break;
        }
      }
    }
    text += found;
  }
  return text;
}

std::string screenText(const Picture& p) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += textAt(p, row, 1, 40) + "\n";
  return text;
}

// The line feed after each row keeps a match from running on from one row into the next.
bool showsText(const Picture& p, std::string_view text) { return screenText(p).find(text) != std::string::npos; }

}  // namespace tmz::test
