// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 8 x 8 character font of code page 437.
#include <array>
#include <cstdint>

namespace tmz {

// Eight rows per glyph, the leftmost pixel in the top bit.
using Font = std::array<std::array<std::uint8_t, 8>, 256>;

// The IBM PC's 256 glyphs as the VGA BIOS draws them. The table is made
// when the program is built, by tools/make_font from the IBM CGA TrueType
// font, so the program needs no font file.
extern const Font kPcFont;

}  // namespace tmz
