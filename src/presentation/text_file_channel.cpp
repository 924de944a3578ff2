// SPDX-License-Identifier: GPL-3.0-or-later
// File channel 1: one text file at a time, read item by item or written
// line by line, through the host's files. Output replaces the file only
// once it is complete.
#include "presentation/input.h"
#include "presentation/number_reader.h"
#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"

namespace tmz {
namespace {

constexpr std::size_t kOutputBlock = 4096;

// Drops the unfinished output; the target is untouched.
void discardOutput(FileChannel& f) {
  f.output.reset();
  f.pending.clear();
  f.mode = FileChannel::Mode::Closed;
}

[[noreturn]] void failOutput(FileChannel& f, const FileFailure& failure) {
  discardOutput(f);
  raiseFileError(ErrorCode::PathFileAccessError, failure);
}

// Hands the pending bytes to the host. A failure drops the unfinished
// output and ends the game with an access error.
void writePending(FileChannel& f) {
  try {
    f.output->write(f.pending);
  } catch (const FileFailure& failure) {
    failOutput(f, failure);
  }
  f.pending.clear();
}

void writeText(Pc& pc, const std::string& text) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode != FileChannel::Mode::Output) raiseError(ErrorCode::BadFileMode);  // input, or not open
  f.pending += text;
  f.pending += " \r\n";
  if (f.pending.size() >= kOutputBlock) writePending(f);
}

std::int64_t readValue(InputBytes& bytes, ItemNumber& item) {
  // To the nearest whole number, halves to the even one.
  const std::optional<std::int64_t> value = readRoundedItem(bytes, item);
  if (!value) raiseError(ErrorCode::InputPastEndOfFile);
  return *value;
}

std::int64_t readValue(Pc& pc) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode == FileChannel::Mode::Output) raiseError(ErrorCode::InputPastEndOfFile);
  if (f.mode != FileChannel::Mode::Input) raiseError(ErrorCode::BadFileMode);  // not open at all
  return readValue(f.input, f.item);
}

std::int16_t shortNumber(std::int64_t value) {
  if (value < -32768 || value > 32767) raiseError(ErrorCode::Overflow);
  return static_cast<std::int16_t>(value);
}

}  // namespace

bool fileIsMissing(Pc& pc, const std::string& name) { return pc.host.files().isMissing(name); }

void openForInput(Pc& pc, const std::string& name) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode != FileChannel::Mode::Closed) raiseError(ErrorCode::FileAlreadyOpen);
  std::unique_ptr<FileReader> file;
  try {
    file = pc.host.files().openForReading(name);
  } catch (const FileFailure& failure) {
    raiseFileError(failure);
  }
  f.input = InputBytes{};
  f.input.file = std::move(file);
  f.mode = FileChannel::Mode::Input;
}

void openForOutput(Pc& pc, const std::string& name) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode != FileChannel::Mode::Closed) raiseError(ErrorCode::FileAlreadyOpen);
  std::unique_ptr<FileWriter> output;
  try {
    output = pc.host.files().openForReplacing(name);
  } catch (const FileFailure& failure) {
    raiseFileError(failure);
  }
  f.output = std::move(output);
  f.pending.clear();
  f.mode = FileChannel::Mode::Output;
}

std::int16_t readNumber(Pc& pc) { return shortNumber(readValue(pc)); }

std::int16_t readNumber(InputBytes& bytes, ItemNumber& item) { return shortNumber(readValue(bytes, item)); }

std::int32_t readLongNumber(Pc& pc) {
  const std::int64_t value = readValue(pc);
  if (value < -2147483648LL || value > 2147483647LL) raiseError(ErrorCode::Overflow);
  return static_cast<std::int32_t>(value);
}

void writeLine(Pc& pc, float value) { writeText(pc, numberText(value)); }
void writeLine(Pc& pc, int value) { writeText(pc, numberText(value)); }

void closeFile(Pc& pc) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode == FileChannel::Mode::Input) {
    f.input = InputBytes{};
    f.mode = FileChannel::Mode::Closed;
    return;
  }
  if (f.mode != FileChannel::Mode::Output) return;

  writePending(f);
  try {
    f.output->commit();
  } catch (const FileFailure& failure) {
    failOutput(f, failure);
  }
  f.output.reset();
  f.mode = FileChannel::Mode::Closed;
}

// Neither is a poll point: a save takes the same host calls as ever, so
// recorded games replay as they were recorded.
std::unique_ptr<FileLock> lockForSaving(Pc& pc, const std::string& name) {
  try {
    return pc.host.files().lockForSaving(name);
  } catch (const FileFailure& failure) {
    raiseFileError(failure);
  }
}

std::optional<InputBytes> fileBytes(Pc& pc, const std::string& name) {
  std::optional<InputBytes> bytes;
  try {
    if (pc.host.files().isMissing(name)) return bytes;
    bytes.emplace();
    bytes->file = pc.host.files().openForReading(name);
  } catch (const FileFailure& failure) {
    raiseFileError(failure);
  }
  return bytes;
}

void closeFileAfterError(Pc& pc) {
  FileChannel& f = pc.file;
  if (f.mode == FileChannel::Mode::Output) discardOutput(f);
  f.input = InputBytes{};
  f.mode = FileChannel::Mode::Closed;
}

}  // namespace tmz
