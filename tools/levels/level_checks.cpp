// SPDX-License-Identifier: GPL-3.0-or-later
#include "levels/level_checks.h"

#include <cmath>
#include <sstream>

namespace tmz::levels {
namespace {

// Compares the computed figures of each level with fixed limits and with those of the next level,
// and words each breach as a problem tied to a cell. checkLevels collects the problems in level
// order, and the small helpers above it only build text. An empty result means that no rule was
// broken.
std::string cellText(Cell c) { return "column " + std::to_string(c.column) + ", row " + std::to_string(c.row); }

std::string percent(double share) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(2);
  out << 100 * share << " %";
  return out.str();
}

std::string longestText(const LevelFigures& f) {
  return "the longest path, " + std::to_string(f.longestPath) + " steps, runs from here to " + cellText(f.longestTo);
}

}  // namespace

std::vector<LevelProblem> checkLevels(const std::vector<LevelFigures>& levels) {
  std::vector<LevelProblem> problems;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelFigures& f = levels[i];
    const int level = static_cast<int>(i) + 1;
    if (!f.unreachable.empty()) {
      problems.push_back({level, f.unreachable.front(),
                          std::to_string(f.unreachable.size()) +
                              " floor cells cannot be reached from the start cell (" +
                              cellText({kStartColumn, kStartRow}) + "), this one first"});
    }
    // Only reachable cells are counted here, so a level may get both this problem and the one
    // above. The path figures stay unset without apples, hence the `continue`.
    if (f.appleCells == 0) {
      problems.push_back({level, {kStartColumn, kStartRow}, "no cell can take an apple"});
      continue;
    }
    const double slowest = f.outOfReach[0];
    // A share of exactly the bound passes.
    if (slowest > kOutOfReachBound) {
      problems.push_back({level, f.longestFrom,
                          percent(slowest) + " of apples land more than " +
                              std::to_string(stepsWithinAppleLife(kFigureSpeeds[0])) +
                              " steps away, out of reach at speed " + std::to_string(kFigureSpeeds[0]) + " (at most " +
                              percent(kOutOfReachBound) + " may); " + longestText(f)});
    }
    // Equal lengths pass; 120 steps followed by 110 is reported against the earlier level. A next
    // level without apples has no longest path to compare with.
    if (i + 1 < levels.size() && levels[i + 1].appleCells > 0 && f.longestPath > levels[i + 1].longestPath) {
      problems.push_back({level, f.longestFrom,
                          longestText(f) + ", longer than level " + std::to_string(level + 1) + "'s " +
                              std::to_string(levels[i + 1].longestPath) +
                              ": the longest path may not shrink from one level to the next"});
    }
  }
  return problems;
}

}  // namespace tmz::levels
