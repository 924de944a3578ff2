#pragma once
// The 8 x 8 character font of code page 437.
#include <array>
#include <cstdint>
#include <string>

namespace tmz {

// Eight rows per glyph, the leftmost pixel in the top bit.
using Font = std::array<std::array<std::uint8_t, 8>, 256>;

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/pc/Px_IBM_CGA.ttf";

// Rasterises the 256 glyphs from a TrueType font at 8 pixels through the
// code-page-437 mapping. Throws std::runtime_error with a clear message.
Font loadFont(const std::string& path = kDefaultFontPath);

}  // namespace tmz
