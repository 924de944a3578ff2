// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one stored best result.
#include <array>
#include <cstdint>

namespace tmz {

struct HighScoreEntry {
  std::array<std::int16_t, 10> nameCodes{};  // character codes, blank-padded
  // Points: five times the stored number. Held in 32 bits so that scores
  // above 32767 survive the round trip through the file.
  std::int32_t highScore = 0;
};

}  // namespace tmz
