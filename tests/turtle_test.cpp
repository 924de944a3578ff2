// SPDX-License-Identifier: GPL-3.0-or-later
// The turtle-graphics interpreter, drawn on an emulated PC and read back
// from its picture.
#include "presentation/turtle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "play/play_commands.h"
#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

using Point = std::pair<int, int>;

// Each test gets its own PC. t_ must stay declared before pc_, which is initialised from it.
class Turtle : public testing::Test {
 protected:
  Pc& pc() { return *pc_; }
  std::uint8_t at(int x, int y) const { return pixelAt(pc_->display, x, y); }
  Point pen() const { return {pc_->pen.x, pc_->pen.y}; }

  // Every pixel that is not 0.
  std::set<Point> drawn() const {
    // Strokes in colour 0 are not seen here; tests of erasing need a coloured ground instead.
    std::set<Point> points;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (at(x, y) != 0) points.insert({x, y});
      }
    }
    return points;
  }

 private:
  TestPc t_;
  Pc* pc_ = t_.pc.get();
};

std::string n(int v) { return numberText(v); }

TEST_F(Turtle, FrameTextsDrawOneOutlineEach) {
  struct Case {
    const char* text;
    int color, left, right, top, bottom, pixels;
  };
  // In the first text the moves add up to 545 steps; with the start pixel that is 546, as no pixel
  // is visited twice. The stroke runs from (75, 18) down and left to x = 28, along y = 53 to x =
  // 269, and ends at (76, 17), diagonally next to its start. Colour 553 becomes 41, its low byte.
  const Case cases[] = {
      {"bm75,18c553d13g1l45g1d19f1r239e1u19h1l50h1u13h1l140", 41, 28, 269, 17, 53, 546},
      {"bm74,17c552d13g1l45g1d21f1r241e1u21h1l50h1u13h1l142", 40, 27, 270, 16, 54, 554},
      {"bm35,81c50d20f1r220e1u20h1l220", 50, 35, 257, 80, 102, 484},
      {"bm34,80c352d22f1r222e1u22h1l222", 96, 34, 258, 79, 103, 492},
      {"c325bm91,34d19f1r110e1u19h1l110", 69, 91, 203, 33, 54, 262},
      {"c320bm90,33d21f1r112e1u21h1l112", 64, 90, 204, 32, 55, 270},
      {"bm78,28c44d24f1r136e1u24h1l136", 44, 78, 216, 27, 53, 324},
      {"bm77,27c42d26f1r138e1u26h1l138", 42, 77, 217, 26, 54, 332},
  };
  for (const Case& c : cases) {
    clearScreen(pc());
    drawCommands(pc(), c.text);
    const std::set<Point> points = drawn();
    // The starting extremes make an empty picture fail the bounds below.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (auto [x, y] : points) {
      EXPECT_EQ(at(x, y), c.color) << c.text;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
    EXPECT_EQ(static_cast<int>(points.size()), c.pixels) << c.text;
    EXPECT_EQ(left, c.left) << c.text;
    EXPECT_EQ(right, c.right) << c.text;
    EXPECT_EQ(top, c.top) << c.text;
    EXPECT_EQ(bottom, c.bottom) << c.text;
  }
}

TEST_F(Turtle, HeadBeadFillsItsCellButTheCorners) {
  // A ring of 7 around an empty 5 by 5 cell shows both strokes that stray outside and paint that
  // leaks through the open corners.
  fillBox(pc(), 15, 35, 29, 49, 7);
  fillBox(pc(), 20, 40, 24, 44, 0);
  // The four strokes of three pixels, with blank moves around the corners, close a border of 12
  // pixels. The pen then steps inside to (21, 42), from where the paint fills the remaining 9.
  drawCommands(pc(),
               "bm" + n(20) + "," + n(40) + "c" + n(32) + "br1r2br1bd1d2bd1bl1l2bl1bu1u2bd1br1p" + n(32) + "," + n(32));
  int beads = 0;
  for (int y = 35; y <= 49; ++y) {
    for (int x = 15; x <= 29; ++x) {
      const bool inCell = x >= 20 && x <= 24 && y >= 40 && y <= 44;
      const bool corner = (x == 20 || x == 24) && (y == 40 || y == 44);
      const int expected = !inCell ? 7 : corner ? 0 : 32;
      EXPECT_EQ(at(x, y), expected) << x << "," << y;
      beads += at(x, y) == 32;
    }
  }
  EXPECT_EQ(beads, 21);
  EXPECT_EQ(pen(), (Point{21, 42}));
  EXPECT_EQ(pc().pen.color, 32);
}

TEST_F(Turtle, AppleIsDrawnAndErasedPixelForPixel) {
  const std::set<Point> apple = {{102, 51}, {103, 51}, {101, 52}, {102, 52}, {103, 52}, {104, 52},
                                 {101, 53}, {102, 53}, {103, 53}, {104, 53}, {102, 54}, {103, 54}};
  const std::string start = "bm" + n(100) + "," + n(50);
  // The stroke starts at (102, 51), circles clockwise and turns inward to end on (102, 52),
  // visiting each of the 12 pixels once.
  drawCommands(pc(), start + "c12bd1br2r1d1r1d1l1d1l1u1l1u1r1");
  EXPECT_EQ(drawn(), apple);
  for (auto [x, y] : apple) EXPECT_EQ(at(x, y), 12);
  EXPECT_EQ(pen(), (Point{102, 52}));

  // Erasing is tested on a ground of the apple's own colour, so exactly its pixels must turn to 0.
  fillBox(pc(), 95, 45, 110, 60, 12);
  drawCommands(pc(), start + "c0bd1br2r1d1r1d1l1d1l1u1l1u1r1");
  for (int y = 45; y <= 60; ++y) {
    for (int x = 95; x <= 110; ++x) EXPECT_EQ(at(x, y), apple.count({x, y}) ? 0 : 12) << x << "," << y;
  }
  EXPECT_EQ(pen(), (Point{102, 52}));
}

TEST_F(Turtle, ColourTakesTheLowByte) {
  // 553 is 2 * 256 + 41 and 8329 is 32 * 256 + 137; -1 wraps to 255. Blanks inside a number are
  // skipped, so "2 5 6" is 256 and gives 0.
  const std::pair<const char*, int> cases[] = {{"c553", 41}, {"c552", 40},   {"c352", 96}, {"c325", 69},
                                               {"c320", 64}, {"c8329", 137}, {"c-1", 255}, {"c 2 5 6", 0}};
  for (auto [text, color] : cases) {
    // The pixel starts as 1 so that drawing colour 0 on it can be seen. r0 draws just the pixel
    // under the pen.
    fillBox(pc(), 10, 10, 10, 10, 1);
    drawCommands(pc(), std::string("bm10,10") + text + "r0");
    EXPECT_EQ(at(10, 10), color) << text;
    EXPECT_EQ(pc().pen.color, color) << text;
  }
}

// The pixels of the line rule between two pixels, from its closed form: a
// step to the next row or column once the exact line is a quarter past it.
std::set<Point> closedFormLine(Point a, Point b) {
  // Running from left to right makes the result the same for both drawing directions.
  if (a.first > b.first) std::swap(a, b);
  const int w = b.first - a.first, h = std::abs(b.second - a.second);
  const int s = b.second >= a.second ? 1 : -1;
  std::set<Point> points;
  if (h < w) {
    // Integer division gives the exact offset plus 3/4, rounded down. For w = 40 and h = 1, m = 9
    // gives 156 / 160 = 0 and m = 10 gives 160 / 160 = 1. Here w is above 0, since h is below it.
    for (int m = 0; m <= w; ++m) points.insert({a.first + m, a.second + s * ((4 * m * h + 3 * w) / (4 * w))});
  } else {
    // Steep and exactly diagonal lines step by rows. h is 0 only when both ends are the same
    // pixel, and then the division must be avoided.
    for (int m = 0; m <= h; ++m) points.insert({a.first + (h ? (4 * m * w + 3 * h) / (4 * h) : 0), a.second + s * m});
  }
  return points;
}

TEST_F(Turtle, TurnedMovesKeepFractionsAndStepAtAQuarterPixel) {
  struct Case {
    const char* text;  // drawn after "bm100,100"
    std::vector<Point> stops;
  };
  // The pen starts in the middle of its pixel, and a turned move has its sideways part scaled for
  // the screen's pixel shape. For "ta30 r20", x is 100.5 + 17.3 = 117.8 and y is 100.5 - 10 * 5/6
  // = 92.2, which gives (117, 92).
  const Case cases[] = {
      {"ta2 r40", {{140, 99}}},   {"ta2 r40r40u13", {{140, 99}, {180, 98}, {179, 85}}},
      {"ta357 d15", {{99, 115}}}, {"ta-3 r12g12r12", {{112, 101}, {99, 112}, {111, 113}}},
      {"ta2 u13", {{99, 87}}},    {"ta30 r20", {{117, 92}}},
      {"ta2 f6", {{106, 106}}},   {"ta300 d25", {{74, 113}}},
  };
  for (const Case& c : cases) {
    clearScreen(pc());
    drawCommands(pc(), std::string("c5bm100,100") + c.text + "ta0");
    std::set<Point> expected;
    Point from{100, 100};
    for (Point stop : c.stops) {
      // Each stroke runs between whole pixels, so the expected picture is the union of the lines
      // from stop to stop.
      expected.merge(closedFormLine(from, stop));
      from = stop;
    }
    EXPECT_EQ(drawn(), expected) << c.text;
    EXPECT_EQ(pen(), c.stops.back()) << c.text;
  }
}

TEST_F(Turtle, TurnedMovesUseTheSineUnroundedForTheSidewaysParts) {
  // At 210 degrees the sine is a hair from -1/2: 3 x b x 256 lies just
  // above the half 319.5 only when b is formed from the unrounded sine.
  struct Case {
    const char* text;  // drawn after "bm100,100"
    Point stop;
    int fx, fy;
  };
  // fx and fy are 256ths of a pixel, with 128 the middle. The turned move takes x from 100.5 to
  // 97.902, hence 97 and 231, and y to 101.75, hence 101 and 192.
  const Case cases[] = {
      {"ta210 m+3,+0", {97, 101}, 231, 192},
      {"ta0 m+3,+0", {103, 100}, 128, 128},
  };
  for (const Case& c : cases) {
    clearScreen(pc());
    drawCommands(pc(), std::string("bm100,100") + c.text);
    EXPECT_EQ(pen(), c.stop) << c.text;
    EXPECT_EQ(static_cast<int>(pc().pen.fx), c.fx) << c.text;
    EXPECT_EQ(static_cast<int>(pc().pen.fy), c.fy) << c.text;
  }
}

TEST_F(Turtle, LineRuleStepsAQuarterPixelEarly) {
  // From (100,100) one up over 40: rows change at m = 10, not at the middle.
  drawCommands(pc(), "bm100,100c5m140,99");
  for (int x = 100; x <= 140; ++x) EXPECT_EQ(at(x, x < 110 ? 100 : 99), 5) << x;
  EXPECT_EQ(drawn().size(), 41u);
}

TEST_F(Turtle, HalfTurnReversesEveryMoveExactly) {
  const char* moves = "r10d5e3m+4,-2f7l2";
  drawCommands(pc(), std::string("c5bm100,100ta180") + moves);
  const std::set<Point> turned = drawn();
  const Point turnedEnd = pen();
  // A half turn gives whole steps, so no fraction may creep in.
  EXPECT_EQ(pc().pen.fx, 128);
  EXPECT_EQ(pc().pen.fy, 128);
  clearScreen(pc());
  // The same path with each direction replaced by its opposite. It has no ta, so it relies on the
  // angle being 0 again after clearScreen.
  drawCommands(pc(), "c5bm100,100l10u5g3m-4,+2h7r2");
  EXPECT_EQ(turned, drawn());
  EXPECT_EQ(turnedEnd, pen());
}

TEST_F(Turtle, NegativeAngleIsTheSameAsItsFullTurnComplement) {
  drawCommands(pc(), "c5bm100,100ta-3r12g12r12u9ta0");
  const std::set<Point> negative = drawn();
  clearScreen(pc());
  drawCommands(pc(), "c5bm100,100ta357r12g12r12u9ta0");
  EXPECT_EQ(negative, drawn());
}

TEST_F(Turtle, NumbersAndCountsReadAsWritten) {
  struct Case {
    std::string text;  // drawn after "bm10,10"
    Point end;
  };
  // A missing count means 1, even after a lone sign, and several signs multiply: "--5" is 5 and
  // "+-+5" is -5. A sign on the first number of m makes both numbers offsets, so "m -5,3" goes
  // from (10, 10) to (5, 13). n returns to the start after its move, also with b, so "nbr5r1" ends
  // at x = 11. The pen may leave the screen.
  const Case cases[] = {
      {"bm" + n(20) + "," + n(40), {20, 40}},
      {"BM 2 0 ,\t4 0", {20, 40}},
      {"r-5", {5, 10}},
      {"r--5", {15, 10}},
      {"r+-+5", {5, 10}},
      {"r;d2", {11, 12}},
      {"r5;d2", {15, 12}},
      {"r-", {11, 10}},
      {"u", {10, 9}},
      {"rbm5,5", {5, 5}},
      {"m+5,-3", {15, 7}},
      {"m -5,3", {5, 13}},
      {"e3", {13, 7}},
      {"h2g1", {7, 9}},
      {"nr5", {10, 10}},
      {"nbr5r1", {11, 10}},
      {"br 00005", {15, 10}},
      {"br10000", {10010, 10}},
  };
  for (const Case& c : cases) {
    drawCommands(pc(), "bm10,10" + c.text);
    EXPECT_EQ(pen(), c.end) << c.text;
  }
}

TEST_F(Turtle, PrefixesApplyToTheNextMoveOnly) {
  drawCommands(pc(), "bm10,10c5br3r2");
  // A drawn move sets its starting pixel too, so r2 gives three pixels.
  EXPECT_EQ(drawn(), (std::set<Point>{{13, 10}, {14, 10}, {15, 10}}));
  clearScreen(pc());
  drawCommands(pc(), "bm10,10c5nr3d1");
  EXPECT_EQ(drawn(), (std::set<Point>{{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}}));
  clearScreen(pc());
  drawCommands(pc(), "bm10,10c5b");  // a prefix does not carry over to the next text
  drawCommands(pc(), "r1");
  EXPECT_EQ(drawn(), (std::set<Point>{{10, 10}, {11, 10}}));
}

TEST_F(Turtle, PaintStopsAtTheBorderAndNeverPassesDiagonally) {
  // A diamond of diagonal strokes: 4-connected paint stays inside it, with
  // the border's own colour and with another one.
  for (int fill : {9, 4}) {
    clearScreen(pc());
    // The strokes close a diamond around (100, 60); its border is the pixels at distance 10 in
    // steps across and down. Paint starts inside it at (100, 55).
    drawCommands(pc(), "bm100,50c9f10g10h10e10bm100,55p" + n(fill) + ",9");
    for (int y = 30; y <= 70; ++y) {
      for (int x = 80; x <= 120; ++x) {
        const int d = std::abs(x - 100) + std::abs(y - 60);
        EXPECT_EQ(at(x, y), d < 10 ? fill : d == 10 ? 9 : 0) << x << "," << y;
      }
    }
    // 181 pixels inside and 40 on the border.
    EXPECT_EQ(drawn().size(), 221u);
    // Painting leaves its fill colour as the pen's colour.
    EXPECT_EQ(pc().pen.color, fill);
  }
}

TEST_F(Turtle, PaintCoversTheWholeScreenOrNothingFromOutside) {
  // x = 400 is right of the screen, so the paint has nowhere to start. The next one begins in the
  // bottom left corner and finds no pixel of its border colour to stop it.
  drawCommands(pc(), "bm400,10p3,3");
  EXPECT_TRUE(drawn().empty());
  drawCommands(pc(), "bm0,199p7,7");
  EXPECT_EQ(drawn().size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
}

TEST_F(Turtle, ErrorsComeAfterTheCommandsBeforeThemAreDrawn) {
  // A number of five digits is accepted only at the very end of a text: "r12345d1" fails here,
  // while "r99999" passes in the next test. Six digits always fail.
  const char* cases[] = {
      "q",     "c",    "c;",     "cr", "p5", "p5,",     "p,5",      "p",        "m",
      "m10",   "m10,", "m10 20", "mr", "t",  "t5",      "ta",       "ta361",    "ta-361",
      "ta r5", ",",    "a1",     "s4", "x",  "r123456", "r12345d1", "r12345 ;", "ta00360r1,",
  };
  for (const char* text : cases) {
    clearScreen(pc());
    const std::uint64_t version = pc().display.version;
    try {
      drawCommands(pc(), std::string("bm10,10c7r5") + text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, ErrorCode::IllegalFunctionCall) << text;
    }
    for (int x = 10; x <= 15; ++x) EXPECT_EQ(at(x, 10), 7) << text;
    // The picture's version must advance even though the text ends in an error.
    EXPECT_GT(pc().display.version, version) << text;
  }
}

TEST_F(Turtle, ExtremeAnglesAndFiveDigitNumbersAreAccepted) {
  // 360 either way is the largest angle taken; 361 is refused above.
  for (const char* text : {"ta360", "ta-360", "ta 0", "c12345", "r99999", "ta0;r1"}) {
    EXPECT_NO_THROW(drawCommands(pc(), std::string("bm10,10") + text)) << text;
  }
}

TEST(TurtleFigure, APaintedFigureDrawsAsTheHeadBeadsTextDoes) {
  // On a scene whose lines bound the fill or leave it open, with the pen
  // plain, turned a right angle, or at angle 0 after a turn; numbers of five
  // digits are an error in the text, and must stay one.
  struct Case {
    int x, y, color;
    const char* before;  // drawn first, on both
  };
  const Case cases[] = {
      {100, 50, 40, ""},
      {100, 50, 40, "bm98,48c40r8d8l8u8"},  // a box around the bead
      {101, 51, 7, "bm100,52c7r6"},         // the fill's border across it
      {0, 0, 33, ""},
      {316, 196, 300, ""},  // at the corner, a colour above 255
      {60, 60, -5, ""},
      {60, 60, 45, "ta90"},
      {60, 60, 45, "ta90ta0"},
      {10000, 10, 40, ""},
      {10, 10, 12345, ""},
      {-4, 20, 40, ""},
  };
  const TurtleFigure bead(kHeadBeadMoves);
  for (const Case& c : cases) {
    // Each way of drawing gets its own fresh PC, so neither sees the other's pixels or pen.
    TestPc byText, byFigure;
    drawCommands(*byText.pc, c.before);
    drawCommands(*byFigure.pc, c.before);
    // Taken after the preparing text, so the differences compared below count only the bead's own
    // updates.
    const std::uint64_t textVersion = byText.pc->display.version, figureVersion = byFigure.pc->display.version;
    bool textFailed = false, figureFailed = false;
    try {
      drawCommands(*byText.pc, headBeadCommands(c.x, c.y, c.color));
    } catch (const RuntimeError&) {
      textFailed = true;
    }
    try {
      drawPaintedFigure(*byFigure.pc, c.x, c.y, c.color, bead);
    } catch (const RuntimeError&) {
      figureFailed = true;
    }
    const std::string at =
        std::to_string(c.x) + "," + std::to_string(c.y) + " c" + std::to_string(c.color) + " " + c.before;
    // An error in one must be an error in the other, and the comparisons below hold after a
    // failure too: picture, version steps and pen must still agree.
    EXPECT_EQ(figureFailed, textFailed) << at;
    EXPECT_EQ(byFigure.pc->display.pixels, byText.pc->display.pixels) << at;
    EXPECT_EQ(byFigure.pc->display.version - figureVersion, byText.pc->display.version - textVersion) << at;
    const Pen &a = byFigure.pc->pen, &b = byText.pc->pen;
    EXPECT_EQ(std::make_tuple(a.x, a.y, a.fx, a.fy, a.color), std::make_tuple(b.x, b.y, b.fx, b.fy, b.color)) << at;
  }
}

}  // namespace
}  // namespace tmz::test
