// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/apple_cells.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "support/fake_host.h"

namespace tmz::test {
namespace {

// The 24-bit seed as the program starts.
constexpr std::uint32_t kSeedAtStart = 0x50000;

// Seeding with v: bits 8..23 become the XOR of the 16-bit words at bits
// 32..47 and 48..63 of v as a double; bits 0..7 stay.
std::uint32_t seededWith(std::uint32_t seed, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const auto w2 = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
  const auto w3 = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
  return (seed & 0xFF) | ((w2 ^ w3) << 8);
}

// The next number: seed = (seed x FD43FD + C39EC3) mod 2^24, then seed / 2^24.
float nextNumber(std::uint32_t& seed) {
  seed = static_cast<std::uint32_t>((std::uint64_t{seed} * 0xFD43FD + 0xC39EC3) % 0x1000000);
  return static_cast<float>(seed) / 16777216.0f;
}

}  // namespace

std::vector<std::pair<int, int>> randomCells(Hundredths startTime, int n) {
  // The time of day in seconds, rounded to a single.
  const auto seconds = static_cast<float>(static_cast<double>(startTime) / 100.0);
  std::uint32_t seed = seededWith(kSeedAtStart, seconds);
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < n; ++i) {
    // Column first (2..62), then row (2..37), each rounded down.
    const int column = static_cast<int>(std::floor(nextNumber(seed) * 61.0f + 2.0f));
    const int row = static_cast<int>(std::floor(nextNumber(seed) * 36.0f + 2.0f));
    cells.emplace_back(column, row);
  }
  return cells;
}

std::pair<int, int> firstApple(Hundredths startTime) { return randomCells(startTime, 1)[0]; }

Hundredths startTimeWithFirstApple(const std::function<bool(int column, int row)>& wanted) {
  for (Hundredths t = kNoon;; ++t) {
    const auto [c, r] = firstApple(t);
    if (wanted(c, r)) return t;
  }
}

Hundredths appleAwayFromStart() {
  return startTimeWithFirstApple([](int column, int row) { return column > 8 || row > 12; });
}

}  // namespace tmz::test
