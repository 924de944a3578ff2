// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the reading of "Levels.dat" text into a level's cells, with the
// loader's own loop and item reader but no PC and no painting: the bytes
// are the file, read as level 1. Every cell is the next item of the file
// as a 16-bit number, the whole number that the item-by-item reader finds
// in the same text, with the same bytes used up; the reading ends in
// "Input past end of file" only when no item is left and in "Overflow"
// only at an item outside -32768..32767; the cells are shown once each, in
// order, with the values the grid keeps.
//
// Deeper levels and the painting are the level-setup target's work: every
// level's text is read by the same loop, and a run here costs its reading
// alone.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

#include "host/files.h"
#include "play/level_file.h"
#include "presentation/number_reader.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"

namespace {

// The run's bytes as a file, read block by block as from a disk.
class BytesReader final : public tmz::FileReader {
 public:
  BytesReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t read(std::span<char> into) override {
    const std::size_t n = std::min(into.size(), size_ - at_);
    std::memcpy(into.data(), data_ + at_, n);
    at_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tmz::InputBytes bytes, general;  // their blocks' room stays from run to run
  bytes.file = std::make_unique<BytesReader>(data, size);
  bytes.block.clear();
  bytes.position = 0;
  bytes.ended = false;
  general.block.assign(data, data + size);
  general.position = 0;
  general.ended = false;
  tmz::ItemNumber item, number;
  tmz::LevelGrid grid{}, shownGrid{};
  int read = 0, shown = 0;
  std::optional<std::int64_t> expected;
  std::int16_t last = 0;
  bool exact = true, inOrder = true;
  try {
    tmz::readLevels(
        1, grid,
        [&] {
          expected.reset();
          if (tmz::readItem(general, number)) expected = number.rounded();
          last = tmz::readNumber(bytes, item);
          // Past the file's last block its position starts again at 0.
          const bool sameBytes = bytes.peek() < 0 ? general.peek() < 0 : bytes.position == general.position;
          exact = exact && expected == last && sameBytes;
          ++read;
          return last;
        },
        [&](int column, int row, std::int16_t value) {
          inOrder = inOrder && tmz::gridIndex(column, row) == read && value == last;
          shownGrid[static_cast<std::size_t>(read)] = value;
          ++shown;
        });
  } catch (const tmz::RuntimeError& error) {
    if (!exact) std::abort();
    if (error.code == tmz::ErrorCode::InputPastEndOfFile) {
      if (expected) std::abort();  // an item was left
    } else if (error.code == tmz::ErrorCode::Overflow) {
      if (!expected || (*expected >= -32768 && *expected <= 32767)) std::abort();
    } else {
      std::abort();
    }
    return 0;
  }
  if (!exact || !inOrder || read != tmz::kGridCells || shown != tmz::kGridCells || grid != shownGrid) std::abort();
  return 0;
}
