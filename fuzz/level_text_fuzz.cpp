// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the reading of "Levels.dat" text into a level's cells, with the
// loader's own loop and item reader but no PC and no painting: the bytes
// are the file, read as level 1. The reading ends in "Input past end of
// file" only where the item-by-item reader finds no item left, and in
// "Overflow" only at an item whose whole number it finds outside
// -32768..32767; the cells are shown once each, in order, with the values
// the grid keeps. A file of up to 1 KiB is read a second time item by
// item, and every cell must be its item's number; the read-number target
// checks the numbers of any text.
//
// Deeper levels and the painting are the level-setup target's work: every
// level's text is read by the same loop, and a run here costs its reading
// alone.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
  static tmz::InputBytes bytes;  // its block's room stays from run to run
  bytes.file = std::make_unique<BytesReader>(data, size);
  bytes.block.clear();
  bytes.position = 0;
  bytes.ended = false;
  tmz::ItemNumber item;
  tmz::LevelGrid grid{}, shownGrid{};
  int read = 0, shown = 0;
  std::size_t start = 0;  // where the last item read began
  std::int16_t last = 0;
  bool inOrder = true, exact = true;
  // The second reading, which doubles a run's cost: for the short files,
  // where the odd items are tried most.
  constexpr std::size_t kCheckedSize = 1024;
  static tmz::InputBytes general;
  general.block.assign(data, data + std::min(size, kCheckedSize));
  general.position = 0;
  general.ended = false;
  tmz::ItemNumber number;
  try {
    tmz::readLevels(
        1, grid,
        [&] {
          // The whole file is one block (-max_len is far below it), which
          // goes once the end is found.
          start = bytes.ended ? size : bytes.position;
          last = tmz::readNumber(bytes, item);
          if (size <= kCheckedSize) exact = exact && tmz::readItem(general, number) && number.rounded() == last;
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
    tmz::InputBytes again;
    again.block.assign(data + start, data + size);
    const bool found = tmz::readItem(again, number);
    if (error.code == tmz::ErrorCode::InputPastEndOfFile) {
      if (found) std::abort();  // an item was left
    } else if (error.code == tmz::ErrorCode::Overflow) {
      if (!found || (number.rounded() >= -32768 && number.rounded() <= 32767)) std::abort();
    } else {
      std::abort();
    }
    return 0;
  }
  if (!exact || !inOrder || read != tmz::kGridCells || shown != tmz::kGridCells || grid != shownGrid) std::abort();
  return 0;
}
