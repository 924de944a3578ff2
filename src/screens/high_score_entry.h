#pragma once
// The one stored best result.
#include <array>
#include <cstdint>

namespace tmz {

struct HighScoreEntry {
  std::array<std::int16_t, 10> name{};  // character codes, blank-padded
  std::int32_t score = 0;
};

}  // namespace tmz
