// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the emulated picture to files: a PNG as the window shows it, and
// a raw dump of palette indices and palette.
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace tmz {

// A 320 x 200 RGB PNG, each 6-bit component expanded to 8 bits.
// Throws OutputError naming the file when it cannot be written.
void writePng(const std::string& path, const Picture& picture);

// The bytes of the PNG file that writePng writes.
std::vector<std::uint8_t> pngFile(const Picture& picture);

// The picture as the player saw it at 4:3, each pixel a block of 5 x 6:
// 1600 x 1200, exact and sharp.
inline constexpr int kWideBlockWidth = 5, kWideBlockHeight = 6;
std::vector<std::uint8_t> pngFile4x3(const Picture& picture);

// 64000 bytes of palette indices, row by row from the top left, then the
// 768 bytes of the palette (red, green, blue, 0..63, for indices 0..255).
void writeScreenDump(const std::string& path, const Picture& picture);

}  // namespace tmz
