// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/pause_prompt.h"

#include <string_view>

#include "host/host.h"
#include "presentation/font.h"

namespace tmz {

// Fills a zeroed mask with a centred box of 2s, then writes the set bits of each letter's font
// glyph over it as 1s, so the box has to come first.
std::vector<std::uint8_t> pausePromptMask() {
  constexpr std::string_view kText = "press a key";
  constexpr int kGlyph = 8, kMargin = 4;
  constexpr int width = static_cast<int>(kText.size()) * kGlyph;
  // Eleven letters of 8 pixels make 88, so the text starts at x 116, y 96, and the box covers x
  // 112 to 207 and y 92 to 107.
  constexpr int left = (kScreenWidth - width) / 2, top = (kScreenHeight - kGlyph) / 2;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  const auto at = [&](int x, int y) -> std::uint8_t& { return mask[static_cast<std::size_t>(y) * kScreenWidth + x]; };
  for (int y = top - kMargin; y < top + kGlyph + kMargin; ++y) {
    for (int x = left - kMargin; x < left + width + kMargin; ++x) at(x, y) = 2;
  }
  for (std::size_t i = 0; i < kText.size(); ++i) {
    const auto& glyph = kPcFont[static_cast<unsigned char>(kText[i])];
    for (int row = 0; row < kGlyph; ++row) {
      for (int column = 0; column < kGlyph; ++column) {
        // The top bit of a glyph row is its leftmost pixel.
        if ((glyph[row] & (0x80 >> column)) != 0) at(left + static_cast<int>(i) * kGlyph + column, top + row) = 1;
      }
    }
  }
  return mask;
}

}  // namespace tmz
