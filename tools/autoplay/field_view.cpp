// SPDX-License-Identifier: GPL-3.0-or-later
#include "autoplay/field_view.h"

namespace tmz::autoplay {
namespace {

// Recognises what a cell shows purely by the colours of its 5 x 5 pixels. readField scans the
// field once, using the wall and apple tests, while showsBead stands apart so that a caller can
// ask about a single cell. Nothing is kept between calls.
constexpr int kCellPixels = 5;
constexpr std::uint8_t kWallColor = 15;
constexpr std::uint8_t kAppleColor = 12;
// The head's colours run from 32 up to at most 101 (colors 10).
constexpr std::uint8_t kFirstWormColor = 32, kLastWormColor = 101;

// The apple's pixels from the cell's top-left one: a 4 x 4 square without
// its corners, against the cell's right and bottom edges.
constexpr int kApplePixels[12][2] = {{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2},
                                     {1, 3}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}};

// Cells count from 1 and the column is multiplied as it stands, so column 4, row 8 starts at x =
// 20, y = 40. There is no bounds test: callers pass cells on the field.
std::uint8_t pixel(const Picture& p, Cell c, int dx, int dy) {
  const int x = c.column * kCellPixels + dx, y = c.row * kCellPixels + dy;
  return p.pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
}

bool showsApple(const Picture& p, Cell c) {
  if (pixel(p, c, 2, 2) != kAppleColor) return false;
  for (const auto& offset : kApplePixels) {
    if (pixel(p, c, offset[0], offset[1]) != kAppleColor) return false;
  }
  return true;
}

bool showsWall(const Picture& p, Cell c) {
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      if (pixel(p, c, dx, dy) != kWallColor) return false;
    }
  }
  return true;
}

}  // namespace

bool showsBead(const Picture& p, Cell c) {
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      const std::uint8_t v = pixel(p, c, dx, dy);
      if (v >= kFirstWormColor && v <= kLastWormColor) return true;
    }
  }
  return false;
}

FieldView readField(const Picture& p, bool walls) {
  FieldView view;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell c{column, row};
      const bool border = row == 1 || row == kRows || column == 1 || column == kColumns;
      // Without `walls`, inner cells stay false, and the caller must put in walls read earlier, as
      // AutoplayHost::steer does.
      view.wall[index(c)] = border || (walls && showsWall(p, c));
      if (border) continue;
      if (!view.apple && showsApple(p, c)) view.apple = c;
    }
  }
  return view;
}

}  // namespace tmz::autoplay
