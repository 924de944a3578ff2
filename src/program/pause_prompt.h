// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words the paused window shows over its dimmed picture while it waits
// for a key after the background, drawn in the game's own font.
#include <cstdint>
#include <vector>

namespace tmz {

// Per picture pixel (320 x 200, row by row): 1 where "press a key" is
// drawn, 2 for the box around it, 0 elsewhere.
std::vector<std::uint8_t> pausePromptMask();

}  // namespace tmz
