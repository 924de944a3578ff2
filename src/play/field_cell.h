// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Painting one cell of the play field.
namespace tmz {

struct Pc;

// Fills the whole cell whose top-left pixel is (x, y), corners included.
void fillCell(Pc& pc, int x, int y, int color);

}  // namespace tmz
