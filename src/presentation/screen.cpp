// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "presentation/music.h"
#include "presentation/palette.h"
#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"

namespace tmz {
namespace {

// Draws text, boxes and palette changes into the emulated display held in Pc. Text flows from
// printText through printCharacter, which either acts on a control code or has drawGlyph paint an
// 8 x 8 cell at the cursor; endLine moves the cursor down and scrolls when needed. Code that
// writes pixels marks the touched rows first and raises the display's version afterwards, while
// palette changes raise only the version. The palette is reached directly through setPalette or by
// way of the DAC ports.
constexpr int kWindowLastRow = 24;  // rows 1..24 scroll; row 25 never does

// One byte per pixel; y is not checked, so callers must keep it within the screen.
std::uint8_t* pixelRow(Pc& pc, int y) { return &pc.display.pixels[static_cast<std::size_t>(y) * kScreenWidth]; }
// Rows top..bottom, about to be drawn on.
std::uint8_t* drawnRows(Pc& pc, int top, int bottom) {
  markDrawn(pc.display, top, bottom);
  return pixelRow(pc, top);
}

void changed(Pc& pc) { ++pc.display.version; }

// Puts the pen in the middle of the screen and of its pixel (128/256) and drops any turn angle.
// The colour is left to the caller.
void resetPen(Pc& pc) {
  pc.pen.x = 160;
  pc.pen.y = 100;
  pc.pen.fx = 128;
  pc.pen.fy = 128;
  pc.pen.angleSet = false;
  pc.pen.a = 1.0f;
  pc.pen.b = 0.0f;
  pc.pen.c = 0.0f;
}

// Scrolls the text window (rows 1..24) up by one row.
void scrollTextWindow(Pc& pc) {
  constexpr int rowBytes = 8 * kScreenWidth;
  std::uint8_t* top = drawnRows(pc, 0, 8 * kWindowLastRow - 1);
  // Source and target overlap, hence memmove. Text rows 2..24 land on 1..23, and the memset then
  // blanks pixel rows 184..191.
  std::memmove(top, top + rowBytes, static_cast<std::size_t>(rowBytes) * (kWindowLastRow - 1));
  std::memset(pixelRow(pc, 8 * (kWindowLastRow - 1)), 0, rowBytes);
  changed(pc);
}

void endLine(Pc& pc) {
  // A cursor placed in row 25 also comes through here: rows 1..24 scroll and the cursor goes to
  // row 24.
  if (pc.text.row >= kWindowLastRow) {
    scrollTextWindow(pc);
    pc.text.row = kWindowLastRow;
  } else {
    ++pc.text.row;
  }
  pc.text.column = 1;
}

void drawGlyph(Pc& pc, std::uint8_t code) {
  // Wrapping waits for the next glyph, so a text that exactly fills row 24 does not scroll the
  // window by itself.
  if (pc.text.column > kTextColumns) endLine(pc);
  const auto& glyph = pc.font[code];
  const int x0 = 8 * (pc.text.column - 1);
  const int y0 = 8 * (pc.text.row - 1);
  markDrawn(pc.display, y0, y0 + 7);
  for (int dy = 0; dy < 8; ++dy) {
    std::uint8_t* p = pixelRow(pc, y0 + dy) + x0;
    // Bit 0x80 is the leftmost pixel. Clear bits are painted 0, so a glyph fully replaces what its
    // cell held.
    for (int dx = 0; dx < 8; ++dx) p[dx] = (glyph[static_cast<std::size_t>(dy)] & (0x80 >> dx)) ? pc.text.color : 0;
  }
  changed(pc);
  ++pc.text.column;
}

void clearTextWindow(Pc& pc) {
  std::memset(drawnRows(pc, 0, 8 * kWindowLastRow - 1), 0, static_cast<std::size_t>(8 * kWindowLastRow) * kScreenWidth);
  changed(pc);
  pc.text.row = 1;
  pc.text.column = 1;
}

void printCharacter(Pc& pc, std::uint8_t code) {
  TextState& t = pc.text;
  switch (code) {
    case 7: beep(pc); break;
    // Draws at least one blank, then stops at the next tab column: from 9 it goes on to 17. From
    // 41 the first blank wraps and the tab ends at column 9 of the new line.
    case 9: do { drawGlyph(pc, ' ');
      } while (t.column != 9 && t.column != 17 && t.column != 25 && t.column != 33 && t.column != 41);
      break;
    case 10:
    case 13: endLine(pc); break;
    case 11:
      t.row = 1;
      t.column = 1;
      break;
    case 12: clearTextWindow(pc); break;
    case 28:
      // From column 40 or 41 the cursor goes to the start of the next row, but it stays put from
      // row 24 on, because this code never scrolls.
      if (t.column < kTextColumns) {
        ++t.column;
      } else if (t.row < kWindowLastRow) {
        ++t.row;
        t.column = 1;
      }
      break;
    case 29:
      if (t.column > 1) {
        t.column = std::min(t.column - 1, kTextColumns);
      } else if (t.row > 1) {
        --t.row;
        t.column = kTextColumns;
      }
      break;
    case 30:
      if (t.row > 1) --t.row;
      break;
    case 31:
      if (t.row < kWindowLastRow) ++t.row;
      break;
    default: drawGlyph(pc, code); break;
  }
}

// Halves go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void openScreen(Pc& pc) {
  pollEvents(pc);
  markDrawn(pc.display, 0, kScreenHeight - 1);
  pc.display.pixels.fill(0);
  pc.display.palette = defaultPalette();
  changed(pc);
  pc.text = TextState{};
  resetPen(pc);
  // The text state was just reset, so this is its default colour; clearScreen, by contrast, keeps
  // the text colour and the palette.
  pc.pen.color = pc.text.color;
}

void clearScreen(Pc& pc) {
  pollEvents(pc);
  markDrawn(pc.display, 0, kScreenHeight - 1);
  pc.display.pixels.fill(0);
  changed(pc);
  pc.text.row = 1;
  pc.text.column = 1;
  resetPen(pc);
  pc.pen.color = pc.text.color;
}

void setTextColor(Pc& pc, int index) {
  pollEvents(pc);
  if (index < 0 || index > 255) raiseError(ErrorCode::IllegalFunctionCall);
  pc.text.color = static_cast<std::uint8_t>(index);
}

void locateCursor(Pc& pc, int row, int column) {
  pollEvents(pc);
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) raiseError(ErrorCode::IllegalFunctionCall);
  pc.text.row = row;
  pc.text.column = column;
}

void printText(Pc& pc, std::string_view text, bool endLineAfter) {
  pollEvents(pc);
  const int n = static_cast<int>(text.size());
  // A text that does not fit in the rest of the row starts on a new one. At column 35 six cells
  // are left, so six characters stay and seven move down. From column 1 a long text wraps glyph by
  // glyph instead.
  if (pc.text.column > 1 && n > 41 - pc.text.column) endLine(pc);
  for (char c : text) printCharacter(pc, static_cast<std::uint8_t>(c));
  if (endLineAfter) endLine(pc);
}

void printNumber(Pc& pc, float value) { printText(pc, numberText(value) + " ", true); }

void printNumber(Pc& pc, int value) { printText(pc, numberText(value) + " ", true); }

void setPalette(Pc& pc, int index, std::int32_t packed) {
  pollEvents(pc);
  if (index < 0 || index > 255) raiseError(ErrorCode::IllegalFunctionCall);
  // -1 leaves the entry as it is, though a bad index has already raised its error.
  if (packed == -1) return;
  // packed is red + 256 * green + 65536 * blue: 660510 gives 30, 20 and 10. Blue is not reduced,
  // so oversized values fail the check below.
  const std::uint32_t red = static_cast<std::uint32_t>(packed) % 256;
  const std::uint32_t green = (static_cast<std::uint32_t>(packed) / 256) % 256;
  const std::uint32_t blue = static_cast<std::uint32_t>(packed) / 65536;
  if (packed < 0 || red > 63 || green > 63 || blue > 63) raiseError(ErrorCode::IllegalFunctionCall);
  std::uint8_t* entry = &pc.display.palette[static_cast<std::size_t>(index) * 3];
  entry[0] = static_cast<std::uint8_t>(red);
  entry[1] = static_cast<std::uint8_t>(green);
  entry[2] = static_cast<std::uint8_t>(blue);
  changed(pc);
}

void fillBox(Pc& pc, float x1f, float y1f, float x2f, float y2f, int color) {
  pollEvents(pc);
  const int x1 = nearest(x1f), y1 = nearest(y1f), x2 = nearest(x2f), y2 = nearest(y2f);
  // The corners may come in either order. A box wholly off the screen ends up with left > right or
  // top > bottom and draws nothing: x from 330 to 350 gives 330 and 319.
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  if (left <= right && top <= bottom) {
    markDrawn(pc.display, top, bottom);
    for (int y = top; y <= bottom; ++y) {
      std::memset(pixelRow(pc, y) + left, static_cast<std::uint8_t>(color), static_cast<std::size_t>(right - left + 1));
    }
    changed(pc);
  }
  // The pen goes to the second corner as given, not as clipped, even when nothing was drawn.
  pc.pen.x = static_cast<std::int16_t>(x2);
  pc.pen.y = static_cast<std::int16_t>(y2);
  pc.pen.fx = 128;
  pc.pen.fy = 128;
}

void portOut(Pc& pc, std::uint16_t port, std::uint8_t value) {
  DacPorts& dac = pc.dac;
  switch (port) {
    case kDacReadIndexPort:
      dac.readIndex = value;
      dac.readComponent = 0;
      break;
    case kDacWriteIndexPort:
      dac.writeIndex = value;
      dac.writeComponent = 0;
      break;
    case kDacDataPort:
      // Components collect in the latch, and the palette changes only on the third write. The
      // index then advances, wrapping from 255 to 0, so further triples fill the following
      // entries. Writing the index port drops an incomplete triple.
      dac.latch[dac.writeComponent++] = value & 0x3F;
      if (dac.writeComponent == 3) {
        std::memcpy(&pc.display.palette[dac.writeIndex * 3u], dac.latch, 3);
        changed(pc);
        dac.writeComponent = 0;
        ++dac.writeIndex;
      }
      break;
    default: break;
  }
}

namespace {

// Reading the data port has a side effect: it steps to the next component and, after blue, to the
// next entry.
std::uint8_t portIn(Pc& pc, std::uint16_t port) {
  DacPorts& dac = pc.dac;
  switch (port) {
    case kDacDataPort: {
      const std::uint8_t v = pc.display.palette[dac.readIndex * 3u + static_cast<unsigned>(dac.readComponent)];
      if (++dac.readComponent == 3) {
        dac.readComponent = 0;
        ++dac.readIndex;
      }
      return v;
    }
    case kInputStatusPort: return retraceInProgress(pc) ? kRetraceBit : 0;
    default: return 0xFF;
  }
}

}  // namespace

Rgb readDac(Pc& pc, int index) {
  pollEvents(pc);
  portOut(pc, kDacReadIndexPort, static_cast<std::uint8_t>(index));
  // Each read advances the port state, so the order must stay red, green, blue.
  const std::uint8_t red = portIn(pc, kDacDataPort);
  const std::uint8_t green = portIn(pc, kDacDataPort);
  const std::uint8_t blue = portIn(pc, kDacDataPort);
  return {red, green, blue};
}

void writeDac(Pc& pc, int index, float red, float green, float blue) {
  pollEvents(pc);
  portOut(pc, kDacWriteIndexPort, static_cast<std::uint8_t>(index));
  // Nothing is range-checked here, unlike in setPalette: portOut keeps the low six bits, so 64 is
  // stored as 0.
  for (float v : {red, green, blue}) portOut(pc, kDacDataPort, static_cast<std::uint8_t>(nearest(v)));
}

}  // namespace tmz
