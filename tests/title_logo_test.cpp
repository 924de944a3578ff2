// SPDX-License-Identifier: GPL-3.0-or-later
// The title logo drawn from a cleared screen: each glyph in its box, in its
// own colour, as one stroke from its start point.
#include "shell/title_logo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "presentation/pc.h"
#include "presentation/turtle.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

using Point = std::pair<int, int>;

// The bounds are inclusive. Letters repeat but colours do not, so the colour alone tells which
// pixels belong to a glyph.
struct GlyphBox {
  char letter;
  int color;
  Point start;
  int left, right, top, bottom;
};
constexpr GlyphBox kBoxes[] = {
    {'T', 2, {75, 20}, 70, 90, 20, 39},      {'A', 3, {95, 26}, 93, 105, 26, 39},
    {'M', 4, {111, 22}, 110, 116, 22, 39},   {'A', 5, {129, 39}, 119, 131, 26, 39},
    {'Z', 6, {134, 27}, 134, 146, 25, 39},   {'K', 9, {150, 27}, 150, 168, 27, 38},
    {'A', 137, {174, 26}, 172, 184, 26, 39}, {'Z', 53, {187, 27}, 187, 199, 25, 39},
    {'E', 41, {204, 26}, 204, 221, 24, 39},
};

// True when the points form one piece, neighbours counted in all eight
// directions (a stroke may turn a diagonal corner).
bool onePiece(const std::set<Point>& points) {
  // A glyph that was not drawn at all must fail, not pass as one piece.
  if (points.empty()) return false;
  std::set<Point> seen{*points.begin()};
  std::vector<Point> todo{*points.begin()};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const Point q{x + dx, y + dy};
        // insert reports true only on the first visit, so a point is queued once and the search
        // ends.
        if (points.count(q) && seen.insert(q).second) todo.push_back(q);
      }
    }
  }
  // Points the search could not reach from the first one leave seen smaller.
  return seen.size() == points.size();
}

class TitleLogo : public testing::Test {
 protected:
  // googletest makes a new fixture for each test, so each starts from a fresh screen with just the
  // logo on it.
  void SetUp() override { drawCommands(pc(), titleLogoCommands()); }
  Pc& pc() { return *t_; }

 private:
  TestPc t_;
};

TEST_F(TitleLogo, EachGlyphIsOneStrokeInsideItsBox) {
  for (const GlyphBox& g : kBoxes) {
    std::set<Point> points;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (pixelAt(pc().display, x, y) != g.color) continue;
        points.insert({x, y});
        EXPECT_TRUE(x >= g.left && x <= g.right && y >= g.top && y <= g.bottom)
            << g.letter << " in colour " << g.color << " at " << x << "," << y;
      }
    }
    // Without this check a stroke of the right colour could lie in the box but begin elsewhere.
    EXPECT_TRUE(points.count(g.start)) << g.letter << " in colour " << g.color << " misses its start point";
    EXPECT_TRUE(onePiece(points)) << g.letter << " in colour " << g.color;
  }
}

TEST_F(TitleLogo, LiesInItsBandInNineColours) {
  std::set<int> colors;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int v = pixelAt(pc().display, x, y);
      if (v == 0) continue;
      colors.insert(v);
      // The band is the hull of all the boxes: left edge of the T, right edge of the E.
      EXPECT_TRUE(x >= 70 && x <= 221 && y >= 20 && y <= 39) << x << "," << y;
    }
  }
  // Equality catches a missing glyph as well as a stray colour.
  EXPECT_EQ(colors, (std::set<int>{2, 3, 4, 5, 6, 9, 137, 53, 41}));
}

TEST_F(TitleLogo, LeavesLaterTextsUpright) {
  // An angle left set by the logo would tilt these two lines, which go from (10, 100) right to
  // (50, 100) and then down to (50, 130).
  drawCommands(pc(), "bm10,100c15r40d30");
  for (int x = 10; x <= 50; ++x) EXPECT_EQ(pixelAt(pc().display, x, 100), 15) << x;
  for (int y = 100; y <= 130; ++y) EXPECT_EQ(pixelAt(pc().display, 50, y), 15) << y;
}

}  // namespace
}  // namespace tmz::test
