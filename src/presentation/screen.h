// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen: the 320 x 200 plane of palette indices, the palette with its
// DAC ports, the 40 x 25 text grid, the drawing pen and the retrace flag.
#include <cstdint>
#include <string_view>

namespace tmz {

struct Pc;

inline constexpr int kTextColumns = 40;
inline constexpr int kTextRows = 25;

struct TextState {
  int row = 1;     // 1..25
  int column = 1;  // 1..41; 41 means the row is full
  std::uint8_t color = 15;
};

// The pen that fillBox and the turtle interpreter share.
struct Pen {
  std::int16_t x = 160;
  std::int16_t y = 100;
  std::uint8_t fx = 128;  // position inside the pixel, in 1/256 pixel
  std::uint8_t fy = 128;
  std::uint8_t color = 15;
  bool angleSet = false;  // false: no turn angle in force
  float a = 1.0f, b = 0.0f, c = 0.0f;
};

// The VGA DAC's port state: an index and a component counter each for
// reading and for writing.
struct DacPorts {
  std::uint8_t readIndex = 0;
  int readComponent = 0;
  std::uint8_t writeIndex = 0;
  int writeComponent = 0;
  std::uint8_t latch[3] = {0, 0, 0};
};

inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;
inline constexpr std::uint16_t kInputStatusPort = 0x3DA;
inline constexpr std::uint8_t kRetraceBit = 0x08;

void openScreen(Pc& pc);
void clearScreen(Pc& pc);
void setTextColor(Pc& pc, int index);
void locateCursor(Pc& pc, int row, int column);
void printText(Pc& pc, std::string_view text, bool endLine);
void printNumber(Pc& pc, float value);
void printNumber(Pc& pc, int value);  // a 16-bit integer
void setPalette(Pc& pc, int index, std::int32_t packed);
void fillBox(Pc& pc, float x1, float y1, float x2, float y2, int color);

// Writes an I/O port of the display (the DAC's).
void portOut(Pc& pc, std::uint16_t port, std::uint8_t value);

struct Rgb {
  std::uint8_t red, green, blue;
};
Rgb readDac(Pc& pc, int index);
void writeDac(Pc& pc, int index, float red, float green, float blue);

// The vertical-retrace flag at this moment, and the two waits the game's
// pacing loops make on it. Each wait is a loop with a poll point per pass
// that sleeps until the flag changes.
bool retraceInProgress(Pc& pc);
void waitWhileRetrace(Pc& pc);
void waitForRetrace(Pc& pc);

}  // namespace tmz
