#pragma once
// Number text and the sequential text file on channel 1.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace tmz {

struct Pc;

// The text form of a 16-bit integer (" 65", "-5") and of a single (" .2",
// " 1.234568E+07"): a sign position, then the digits.
std::string numberText(int value);
std::string numberText(float value);

struct FileChannel {
  enum class Mode { Closed, Input, Output } mode = Mode::Closed;
};

void openForInput(Pc& pc, const std::string& name);
void openForOutput(Pc& pc, const std::string& name);
std::int16_t readNumber(Pc& pc);
void writeLine(Pc& pc, float value);
void closeFile(Pc& pc);

}  // namespace tmz

namespace tmz {
// Closes channel 1 without raising anything (the end of the program).
void closeFileAfterError(Pc& pc);
}  // namespace tmz
