// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The IBM PC character set (code page 437) as Unicode code points.
#include <array>
#include <cstdint>

namespace tmz {

// Unicode code point of each of the 256 characters; 0..31 and 127 are the
// pictures the VGA BIOS draws for them, not control codes.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The code-page-437 byte for a code point, or -1 when there is none.
int unicodeToCp437(char32_t codePoint);

}  // namespace tmz
