// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number text and the sequential text file on channel 1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/files.h"
#include "presentation/item_number.h"

namespace tmz {

struct Pc;

// The text form of a 16-bit integer (" 65", "-5") and of a single (" .2",
// " 1.234568E+07"): a sign position, then the digits.
std::string numberText(int value);
std::string numberText(float value);

// The bytes of a file open for input, read block by block. A byte 26
// (Ctrl-Z) ends them: nothing after it is read.
struct InputBytes {
  std::unique_ptr<FileReader> file;  // none: only the bytes already in `block`
  std::vector<char> block;
  std::size_t position = 0;
  bool ended = false;

  // The next byte (0..255), or -1 at the end.
  int peek() {
    if (position < block.size() && !ended) {
      const auto c = static_cast<unsigned char>(block[position]);
      if (c != kEndOfFileByte) return c;
    }
    return peekSlowly();
  }
  void next() { ++position; }

  // A byte 26 (Ctrl-Z) counts as the end of a text file.
  static constexpr unsigned char kEndOfFileByte = 26;

 private:
  // peek() at the end of the block in hand, or at the end of the file.
  int peekSlowly();
};

struct FileChannel {
  enum class Mode { Closed, Input, Output } mode = Mode::Closed;
  InputBytes input;
  ItemNumber item;  // the number of the item being read
  // Output replaces the file only once the close has it all, so a failed
  // write never spoils the old file.
  std::unique_ptr<FileWriter> output;
  std::string pending;  // written lines not yet handed to the host
};

// True when no file of that name exists at all.
bool fileIsMissing(Pc& pc, const std::string& name);
void openForInput(Pc& pc, const std::string& name);
void openForOutput(Pc& pc, const std::string& name);
// The next item as a 16-bit integer; "Overflow" outside -32768..32767.
std::int16_t readNumber(Pc& pc);
// The same reader into a 32-bit integer.
std::int32_t readLongNumber(Pc& pc);
// readNumber on the bytes of a file of one's own, with `item` as the room
// for the number of an item that is not plain digits: "Input past end of
// file" when no item is left.
std::int16_t readNumber(InputBytes& bytes, ItemNumber& item);
// numberText, one blank, CR LF.
void writeLine(Pc& pc, float value);
void writeLine(Pc& pc, int value);
// Ends the file: output is handed over and put in place of the target.
void closeFile(Pc& pc);
// Keeps other games' saves of `name` waiting until the lock goes (none
// when the files need no lock). A failure raises its file error.
std::unique_ptr<FileLock> lockForSaving(Pc& pc, const std::string& name);
// The bytes of `name` for a look of their own, outside channel 1; none when
// the file is missing. A failure raises its file error.
std::optional<InputBytes> fileBytes(Pc& pc, const std::string& name);
// Closes channel 1 without raising anything (the end of the program); an
// unfinished output is discarded and the old file stays as it was.
void closeFileAfterError(Pc& pc);

}  // namespace tmz
