// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The VGA power-on palette of the 320 x 200 256-colour mode.
#include <array>
#include <cstdint>

namespace tmz {

// Red, green and blue (0..63) of the 256 entries.
using Palette = std::array<std::uint8_t, 256 * 3>;

const Palette& defaultPalette();

}  // namespace tmz
