// SPDX-License-Identifier: GPL-3.0-or-later
// The screen: text printing, scrolling, palette, DAC ports, fillBox, font.
#include <gtest/gtest.h>

#include "presentation/palette.h"
#include "presentation/run_time_error.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

// Drives text printing, scrolling, palette and box filling on a fresh TestPc, then reads the
// result back from the display's pixels, its palette and the cursor. No screen state passes from
// one case to the next. Colour checks go through textCellColor, which gives a glyph's colour, or
// -1 for a cell that holds no glyph on a black ground. Two tests need no TestPc: they check the
// font and default palette tables directly.
int cursorRow(Pc& pc) { return pc.text.row; }
int cursorColumn(Pc& pc) { return pc.text.column; }

// Fills the whole screen with colour 7 so that printed blanks show.
void paintAll(Pc& pc) { fillBox(pc, 0, 0, 319, 199, 7); }

// Five letters from column 17 fill columns 17 to 21, so column 22 must stay empty. The last
// argument, true, ends the line and takes the cursor to column 1 of row 11.
TEST(Screen, PrintTextDrawsGlyphCellsAndEndsTheLine) {
  TestPc t;
  Pc& pc = *t;
  setTextColor(pc, 39);
  locateCursor(pc, 10, 17);
  printText(pc, "START", true);
  for (int c = 17; c <= 21; ++c) EXPECT_EQ(textCellColor(pc.display, 10, c), 39) << c;
  EXPECT_EQ(textCellColor(pc.display, 10, 22), -1);
  EXPECT_EQ(cursorRow(pc), 11);
  EXPECT_EQ(cursorColumn(pc), 1);
}

TEST(Screen, BlanksEraseAndLongTextsWrap) {
  TestPc t;
  Pc& pc = *t;
  paintAll(pc);
  locateCursor(pc, 10, 1);
  // Forty of the 46 blanks fill row 10 and the other six go on into columns 1 to 6 of row 11.
  // Column 7 keeps the painted 7, which shows where the erasing stops.
  printText(pc, std::string(46, ' '), true);
  for (int c = 1; c <= 40; ++c) EXPECT_EQ(textCellColor(pc.display, 10, c), -1);
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(textCellColor(pc.display, 11, c), -1);
  EXPECT_EQ(textCellColor(pc.display, 11, 7), 7);
  EXPECT_EQ(cursorRow(pc), 12);
  EXPECT_EQ(cursorColumn(pc), 1);
}

// Twenty characters fill columns 21..40 exactly; one more does not fit.
TEST(Screen, FitTestMovesATextThatDoesNotFitToTheNextRow) {
  struct Case {
    int length;
    int row, column;  // where the text's first character lands
  };
  // From column 21, 20 characters end at column 40. With 21 the last would need column 41, so the
  // whole text starts at row 6, column 1, instead of being split.
  for (const Case& c : {Case{20, 5, 21}, Case{21, 6, 1}}) {
    TestPc t;
    Pc& pc = *t;
    locateCursor(pc, 5, 21);
    printText(pc, std::string(static_cast<std::size_t>(c.length), 'X'), false);
    EXPECT_EQ(textCellColor(pc.display, c.row, c.column), 15) << c.length;
  }
}

// The label takes columns 29 to 34. The number brings its own leading blank, so the digit lands in
// column 36, not 35, and printNumber ends the line.
TEST(Screen, LivesLabelThenNumber) {
  TestPc t;
  Pc& pc = *t;
  locateCursor(pc, 1, 29);
  printText(pc, "Lives:", false);
  printNumber(pc, 3);
  for (int c = 29; c <= 34; ++c) EXPECT_EQ(textCellColor(pc.display, 1, c), 15);
  EXPECT_EQ(textCellColor(pc.display, 1, 35), -1);
  EXPECT_EQ(textCellColor(pc.display, 1, 36), 15);
  EXPECT_EQ(textCellColor(pc.display, 1, 37), -1);
  EXPECT_EQ(cursorRow(pc), 2);
}

TEST(Screen, EndingRow24ScrollsTheWindowButNotRow25) {
  TestPc t;
  Pc& pc = *t;
  paintAll(pc);
  pc.display.pixels[20 * kScreenWidth + 3] = 9;    // text row 3
  pc.display.pixels[195 * kScreenWidth + 3] = 11;  // text row 25
  locateCursor(pc, 23, 1);
  printText(pc, "", true);
  EXPECT_EQ(cursorRow(pc), 24);
  EXPECT_EQ(pixelAt(pc.display, 3, 20), 9);  // no scroll yet
  printText(pc, "", true);
  EXPECT_EQ(cursorRow(pc), 24);
  EXPECT_EQ(pixelAt(pc.display, 3, 12), 9);
  EXPECT_EQ(pixelAt(pc.display, 3, 186), 0);  // row 24 blanked
  EXPECT_EQ(pixelAt(pc.display, 3, 183), 7);
  EXPECT_EQ(pixelAt(pc.display, 3, 195), 11);
}

TEST(Screen, ControlCharactersMoveTheCursor) {
  struct Case {
    const char* text;
    int startRow, startColumn;
    int row, column;
  };
  // Tabs go to columns 9 and 17. Right and left wrap between rows but stop at row 24, column 40,
  // and at row 1, column 1. Up and down stop at rows 1 and 24, and both line feed and carriage
  // return start the next row.
  const Case cases[] = {
      {"\t", 3, 1, 3, 9},    {"\t", 3, 8, 3, 9},       {"\t", 3, 9, 3, 17},    {"\x0b", 7, 5, 1, 1},
      {"\x1c", 3, 40, 4, 1}, {"\x1c", 24, 40, 24, 40}, {"\x1d", 3, 1, 2, 40},  {"\x1d", 1, 1, 1, 1},
      {"\x1e", 1, 5, 1, 5},  {"\x1e", 4, 5, 3, 5},     {"\x1f", 24, 5, 24, 5}, {"\n", 4, 5, 5, 1},
      {"\r", 4, 5, 5, 1},    {"\x0c", 9, 9, 1, 1},
  };
  for (const Case& c : cases) {
    TestPc t;
    Pc& pc = *t;
    locateCursor(pc, c.startRow, c.startColumn);
    printText(pc, c.text, false);
    EXPECT_EQ(cursorRow(pc), c.row) << int(c.text[0]) << " from " << c.startRow << "," << c.startColumn;
    EXPECT_EQ(cursorColumn(pc), c.column) << int(c.text[0]) << " from " << c.startRow << "," << c.startColumn;
  }
}

TEST(Screen, SetPaletteChecksItsPackedColour) {
  TestPc t;
  Pc& pc = *t;
  // The packed colour is red + 256 * green + 65536 * blue: 1 + 512 + 393216 = 393729. The -1 that
  // follows is accepted and leaves the entry as it is.
  setPalette(pc, 0, 393729);
  EXPECT_EQ(paletteAt(pc.display, 0), (Rgb6{1, 2, 6}));
  setPalette(pc, 0, -1);
  EXPECT_EQ(paletteAt(pc.display, 0), (Rgb6{1, 2, 6}));
  setPalette(pc, 5, 4144959);
  EXPECT_EQ(paletteAt(pc.display, 5), (Rgb6{63, 63, 63}));
  // Each component may be at most 63. 4144960 is one above the packed white 4144959, which carries
  // red to 64, so a component is out of range although the other two are valid.
  for (std::int32_t bad : {-2, 64, 64 * 256, 64 * 65536, 4144960}) {
    try {
      setPalette(pc, 5, bad);
      ADD_FAILURE() << bad << " accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code, ErrorCode::IllegalFunctionCall);
    }
  }
}

TEST(Screen, DacPortsReadBackWhatWasWritten) {
  TestPc t;
  Pc& pc = *t;
  writeDac(pc, 200, 63, 16.5f, 0);  // 16.5 rounds to the even 16
  const Rgb c = readDac(pc, 200);
  EXPECT_EQ(c.red, 63);
  EXPECT_EQ(c.green, 16);
  EXPECT_EQ(c.blue, 0);
  // Only the low six bits of a written component count.
  portOut(pc, kDacWriteIndexPort, 201);
  // After the index, three data writes set red, green and blue in that order: 0x41 leaves 1, 0x42
  // leaves 2 and 0xFF leaves 63.
  for (int v : {0x41, 0x42, 0xFF}) portOut(pc, kDacDataPort, static_cast<std::uint8_t>(v));
  EXPECT_EQ(paletteAt(pc.display, 201), (Rgb6{1, 2, 63}));
}

TEST(Screen, FillBoxFillsBothCornersAndMovesThePen) {
  TestPc t;
  Pc& pc = *t;
  fillBox(pc, 0, 0, 319, 199, 7);
  // The corners come in reverse order and both belong to the box, so it covers 5 by 5 = 25 pixels.
  // The pen ends at the second corner as given, not at the larger one.
  fillBox(pc, 24, 44, 20, 40, 0);
  int zeros = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) zeros += pixelAt(pc.display, x, y) == 0;
  EXPECT_EQ(zeros, 25);
  EXPECT_EQ(pixelAt(pc.display, 20, 40), 0);
  EXPECT_EQ(pixelAt(pc.display, 24, 44), 0);
  EXPECT_EQ(pc.pen.x, 20);
  EXPECT_EQ(pc.pen.y, 40);
  fillBox(pc, 400, 300, 500, 310, 3);  // wholly outside: nothing drawn
  clearScreen(pc);
  EXPECT_EQ(pc.pen.x, 160);
  EXPECT_EQ(pc.pen.y, 100);
  EXPECT_EQ(pixelAt(pc.display, 0, 0), 0);
}

TEST(Screen, FontHasTheCodePage437Glyphs) {
  const Font& font = kPcFont;
  for (std::uint8_t row : font[219]) EXPECT_EQ(row, 0xFF);
  int lines = 0;
  for (std::uint8_t row : font[196]) {
    EXPECT_TRUE(row == 0 || row == 0xFF);
    lines += row == 0xFF;
  }
  EXPECT_EQ(lines, 1);
  for (std::uint8_t row : font[32]) EXPECT_EQ(row, 0);
  int letterPixels = 0;
  for (std::uint8_t row : font['A']) letterPixels += __builtin_popcount(row);
  EXPECT_GT(letterPixels, 10);
}

TEST(Screen, DefaultPaletteFollowsItsRules) {
  const Palette& p = defaultPalette();
  struct Case {
    int index;
    int red, green, blue;
  };
  const Case cases[] = {{0, 0, 0, 0},     {6, 42, 21, 0},   {12, 63, 21, 21}, {15, 63, 63, 63},  {16, 0, 0, 0},
                        {23, 24, 24, 24}, {31, 63, 63, 63}, {32, 0, 0, 63},   {39, 63, 0, 16},   {41, 63, 16, 0},
                        {52, 0, 63, 63},  {55, 0, 16, 63},  {56, 31, 31, 63}, {137, 28, 17, 14}, {247, 11, 12, 16},
                        {248, 0, 0, 0},   {255, 0, 0, 0}};
  for (const Case& c : cases) {
    // The palette is flat, three six-bit components per colour, so index 52 starts at byte 156.
    const auto i = static_cast<std::size_t>(c.index) * 3;
    EXPECT_EQ((Rgb6{p[i], p[i + 1], p[i + 2]}), (Rgb6{c.red, c.green, c.blue})) << c.index;
  }
}

}  // namespace
}  // namespace tmz::test
