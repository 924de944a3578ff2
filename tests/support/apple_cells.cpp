#include "support/apple_cells.h"

#include <cmath>

#include "presentation/input.h"
#include "presentation/pc.h"
#include "support/test_pc.h"

namespace tmz::test {

std::vector<std::pair<int, int>> randomCells(Hundredths startTime, int n) {
  TestPc t;
  Pc& pc = *t;
  seedRandom(pc, static_cast<float>(static_cast<double>(startTime) / 100.0));
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < n; ++i) {
    const int column = static_cast<int>(std::floor(randomUnit(pc) * 61.0f + 2.0f));
    const int row = static_cast<int>(std::floor(randomUnit(pc) * 36.0f + 2.0f));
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
