// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-time errors: the game catches none of them. Each one ends the program
// through the error report, with exit status 255.
#include <cstdint>
#include <string>

#include "host/exit_status.h"

namespace tmz {

struct FileFailure;
struct Pc;

enum class ErrorCode {
  FileNotFound,
  PathNotFound,
  PathFileAccessError,
  TooManyFiles,
  InputPastEndOfFile,
  Overflow,
  BadFileMode,
  FileAlreadyOpen,
  IllegalFunctionCall,
  OutOfStackSpace,
};

// The message the report shows, such as "File not found".
const char* errorMessage(ErrorCode code);

struct RuntimeError {
  ErrorCode code;
  // Where it was raised, shown as segment:offset in the report.
  std::uint16_t segment;
  std::uint16_t offset;
  // For a file: the real file and the system's reason, for standard error
  // only; the screen shows the report alone.
  std::string detail = {};
};

// Raises the error. The compiler fills in the source file and line of the
// call, which the report shows as the failing place's address.
[[noreturn]] void raiseError(ErrorCode code, const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Raises the error a failure of the host's files stands for: "File not
// found", "Path not found", "Too many files" or "Path/File access error".
[[noreturn]] void raiseFileError(const FileFailure& failure, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE());
// Raises `code` for a failure of the host's files, such as a failed write.
[[noreturn]] void raiseFileError(ErrorCode code, const FileFailure& failure, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE());

// The report: message and location at the text cursor, "Hit any key to
// return to system", a key wait, the speaker off and the file closed.
// The message also goes to the host's error output, followed there by the
// file and the system's reason when a file failed. The caller then ends
// with 255.
void showErrorReport(Pc& pc, const RuntimeError& error);

inline constexpr int kErrorExitStatus = exit_status::kRunTimeError;

}  // namespace tmz
