// Placeholder: the number text and the file channel come next.
#include "presentation/text_files.h"

#include <cstdio>

#include "presentation/pc.h"
#include "presentation/run_time_error.h"

namespace tmz {

// Turns integers and singles into text that opens with a sign position: a minus sign for negative
// values, a blank for zero and positive integers, so 65 gives " 65" and -5 gives "-5".
std::string numberText(int value) { return (value < 0 ? "" : " ") + std::to_string(value); }

std::string numberText(float value) {
  // The longest %g text of a float, such as -1.23457e-38, has 12 characters, which leaves room for
  // the terminating zero.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%g", value < 0 ? "" : " ", static_cast<double>(value));
  return buf;
}

void openForInput(Pc&, const std::string&) { raiseError(ErrorCode::FileNotFound); }
void openForOutput(Pc&, const std::string&) { raiseError(ErrorCode::PathFileAccessError); }
std::int16_t readNumber(Pc&) { raiseError(ErrorCode::InputPastEndOfFile); }
void writeLine(Pc&, float) { raiseError(ErrorCode::BadFileMode); }
void closeFile(Pc& pc) { pc.file.mode = FileChannel::Mode::Closed; }
void closeFileAfterError(Pc& pc) { pc.file.mode = FileChannel::Mode::Closed; }

}  // namespace tmz
