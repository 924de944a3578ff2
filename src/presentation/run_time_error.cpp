// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/run_time_error.h"

#include <string>
#include <string_view>

#include "host/files.h"
#include "presentation/pc.h"

namespace tmz {
namespace {

// Turns failures into thrown RuntimeError values and later prints the report for one. The raise
// functions build the error through errorAt, which derives a segment:offset location from the
// source file's name and line. showErrorReport formats that location and sends it with the message
// to the host's error output and to the screen; the detail text goes to the host only.
constexpr const char* kModuleName = "TAMAZKAZ";

// Fills the digits from the right, taking the low four bits each time, so 0x1A3 gives "01A3"; bits
// above the lowest 16 are dropped.
std::string hex4(unsigned v) {
  std::string digits(4, '0');
  for (int i = 3; i >= 0; --i, v >>= 4) digits[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[v & 0xFu];
  return digits;
}

// A fixed number for each source file, standing in for a code segment.
std::uint16_t segmentOf(std::string_view file) {
  // The 32-bit FNV-1a hash of the name, then its upper half folded into the lower by exclusive or,
  // so all 32 bits affect the 16 that are kept.
  std::uint32_t h = 2166136261u;
  for (char c : file) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(h ^ (h >> 16));
}

RuntimeError errorAt(ErrorCode code, const char* file, int line) {
  // Only the part after the last slash is hashed, so the segment does not depend on the folder the
  // program was built in.
  std::string_view name = file;
  if (std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return RuntimeError{code, segmentOf(name), static_cast<std::uint16_t>(line), {}};
}

}  // namespace

const char* errorMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::FileNotFound: return "File not found";
    case ErrorCode::PathNotFound: return "Path not found";
    case ErrorCode::PathFileAccessError: return "Path/File access error";
    case ErrorCode::TooManyFiles: return "Too many files";
    case ErrorCode::InputPastEndOfFile: return "Input past end of file";
    case ErrorCode::Overflow: return "Overflow";
    case ErrorCode::BadFileMode: return "Bad file mode";
    case ErrorCode::FileAlreadyOpen: return "File already open";
    case ErrorCode::IllegalFunctionCall: return "Illegal function call";
    case ErrorCode::OutOfStackSpace: return "Out of stack space";
  }
  return "Unknown error";
}

void raiseError(ErrorCode code, const char* file, int line) { throw errorAt(code, file, line); }

void raiseFileError(const FileFailure& failure, const char* file, int line) {
  ErrorCode code = ErrorCode::PathFileAccessError;
  switch (failure.kind) {
    case FileFailure::Kind::FileMissing: code = ErrorCode::FileNotFound; break;
    case FileFailure::Kind::FolderMissing: code = ErrorCode::PathNotFound; break;
    case FileFailure::Kind::TooManyOpen: code = ErrorCode::TooManyFiles; break;
    case FileFailure::Kind::NoAccess: break;
  }
  // The caller's file and line are passed on explicitly; the default arguments would report this
  // line instead.
  raiseFileError(code, failure, file, line);
}

void raiseFileError(ErrorCode code, const FileFailure& failure, const char* file, int line) {
  RuntimeError error = errorAt(code, file, line);
  error.detail = failure.path + ": " + failure.reason;
  throw error;
}

void showErrorReport(Pc& pc, const RuntimeError& error) {
  const std::string location =
      " in module " + std::string(kModuleName) + " at address " + hex4(error.segment) + ":" + hex4(error.offset);
  const std::string detail = error.detail.empty() ? "" : " (" + error.detail + ")";
  // Written before the screen report, so it does not depend on the key wait below.
  pc.host.writeErrorLine(errorMessage(error.code) + location + detail);

  // Nothing may interrupt the report.
  timerOff(pc);
  closeFileAfterError(pc);
  // Ends whatever line the cursor is in, so the message starts in column 1.
  printText(pc, "", true);
  printText(pc, std::string(errorMessage(error.code)) + location, true);
  printText(pc, "", true);
  printText(pc, "Hit any key to return to system", false);
  // A short pause, so a key hit just before the error does not skip it.
  sleepUntil(pc, pc.host.now() + kInputClockHz / 4);
  pc.keyboard.buffer.clear();
  waitForKey(pc, 0);
  pc.keyboard.buffer.clear();
  printText(pc, "", true);
  stopSound(pc);
}

}  // namespace tmz
