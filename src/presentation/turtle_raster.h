// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The turtle's pixel work on the picture: its line rule and its paint fill.
// Both clip to the screen and report whether they set any pixel.
#include <cstdint>

#include "host/host.h"

namespace tmz {

// The line between two pixels, both ends included. A step to the next row
// (or column) is taken as soon as the exact line is a quarter pixel past the
// current one.
bool drawTurtleLine(Picture& picture, int x1, int y1, int x2, int y2, std::uint8_t color);

// Sets every pixel reachable from (x, y) through horizontal and vertical
// neighbours whose colour is not `border` to `fill`. Nothing happens when
// (x, y) lies outside the screen.
bool paintTurtleFill(Picture& picture, int x, int y, std::uint8_t fill, std::uint8_t border);

}  // namespace tmz
