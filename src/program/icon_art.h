// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's icon, for the desktop's menus and the window: a worm coming
// round to an apple on the field's dark blue, drawn by the emulated PC with
// the game's own turtle texts, in the corner-cut shape of a head bead.
#include <cstdint>
#include <vector>

namespace tmz {

// `size` x `size` pixels (1 and up), rows from the top, each red, green,
// blue and alpha.
std::vector<std::uint8_t> iconArt(int size);

}  // namespace tmz
