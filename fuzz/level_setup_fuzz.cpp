// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes how a level is set up on the screen as it loads, with the
// loader's own loop and painter on a PC: the first byte chooses the level
// (-1 to 2), each byte after it is the next item as the file would give it
// (the byte less 48, so "0" is floor, "1" a wall, others other values), or
// 255 "Overflow"; past the last byte the file has ended, "Input past end of
// file". A loaded level paints exactly its floor cells in colour 0 and its
// walls in 15 and leaves every other pixel as it was; a level below 1,
// loaded from the file itself, reads nothing and paints nothing; and one
// item or none is read by the loader itself from a file of its text,
// which ends in the file's error.
//
// The items cost a byte each here: reading their text is the level-text
// target's work, so a run costs little more than its painting, and the
// seeds paint a few hundred cells rather than a whole level.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_pc.h"
#include "game/game.h"
#include "game/play_field.h"
#include "play/level_file.h"
#include "presentation/run_time_error.h"

namespace {

constexpr std::uint8_t kBefore = 77;  // what the screen showed before
constexpr std::uint8_t kOverflowByte = 255;

// Whether the picture is what a loaded grid leaves on a screen that showed
// kBefore: each row of cells gives one line of pixels, five times over.
bool showsGrid(const tmz::LevelGrid& grid, const std::uint8_t* picture) {
  std::array<std::uint8_t, tmz::kScreenWidth> line;
  line.fill(kBefore);
  for (int y = 0; y < tmz::cellPixel(1); ++y) {
    if (std::memcmp(picture + y * tmz::kScreenWidth, line.data(), line.size()) != 0) return false;
  }
  for (int row = 1; row <= tmz::kFieldRows; ++row) {
    for (int column = 1; column <= tmz::kFieldColumns; ++column) {
      const std::int16_t value = grid[static_cast<std::size_t>(tmz::gridIndex(column, row))];
      std::uint8_t color = kBefore;
      if (value == tmz::kFloorCell) color = tmz::kFloorColor;
      if (value == tmz::kWallCell) color = tmz::kWallColor;
      std::fill_n(line.data() + tmz::cellPixel(column), tmz::kCellPixels, color);
    }
    for (int y = tmz::cellPixel(row); y < tmz::cellPixel(row + 1); ++y) {
      if (std::memcmp(picture + y * tmz::kScreenWidth, line.data(), line.size()) != 0) return false;
    }
  }
  line.fill(kBefore);
  for (int y = tmz::cellPixel(tmz::kFieldRows + 1); y < tmz::kScreenHeight; ++y) {
    if (std::memcmp(picture + y * tmz::kScreenWidth, line.data(), line.size()) != 0) return false;
  }
  return true;
}

bool untouched(const tmz::Pc& pc) {
  static const std::array<std::uint8_t, tmz::kScreenWidth> line = [] {
    std::array<std::uint8_t, tmz::kScreenWidth> l;
    l.fill(kBefore);
    return l;
  }();
  for (int y = 0; y < tmz::kScreenHeight; ++y) {
    if (std::memcmp(pc.display.pixels.data() + y * tmz::kScreenWidth, line.data(), line.size()) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static tmz::fuzz::FuzzPc fuzz;
  static tmz::Game game(*fuzz.pc);
  tmz::Pc& pc = *fuzz.pc;
  const float level = static_cast<float>(data[0] % 4) - 1;
  pc.display.pixels.fill(kBefore);

  if (level < 1) {
    fuzz.host.memory.contents["Levels.dat"].assign(reinterpret_cast<const char*>(data + 1), size - 1);
    game.session = tmz::GameSession{};
    game.session.level = level;
    tmz::loadLevel(game);  // any error here escapes, and fails the run
    const auto& grid = game.session.levelGrid;
    if (std::any_of(grid.begin(), grid.end(), [](std::int16_t v) { return v != 0; }) || !untouched(pc)) std::abort();
    return 0;
  }

  if (size <= 2) {
    // One item at most: the loader itself reads it from its text, keeps
    // it, and ends at the next item (at this one when it is outside 16
    // bits, or when there is none) with the file left to be closed.
    const bool anyItem = size == 2, overflow = anyItem && data[1] == kOverflowByte;
    std::string& file = fuzz.host.memory.contents["Levels.dat"];
    file.clear();
    if (anyItem) file = overflow ? "32768," : std::to_string(data[1] - '0') + ",";
    game.session = tmz::GameSession{};
    game.session.level = level;
    try {
      tmz::loadLevel(game);
      std::abort();
    } catch (const tmz::RuntimeError& error) {
      const tmz::ErrorCode expected = overflow ? tmz::ErrorCode::Overflow : tmz::ErrorCode::InputPastEndOfFile;
      if (error.code != expected || (anyItem && !overflow && game.session.levelGrid[1] != data[1] - '0')) std::abort();
    }
    tmz::closeFileAfterError(pc);
    return 0;
  }

  tmz::LevelGrid grid{};
  std::size_t at = 1;
  try {
    tmz::readLevels(
        level, grid,
        [&]() -> std::int16_t {
          if (at == size) tmz::raiseError(tmz::ErrorCode::InputPastEndOfFile);
          const std::uint8_t byte = data[at++];
          if (byte == kOverflowByte) tmz::raiseError(tmz::ErrorCode::Overflow);
          return static_cast<std::int16_t>(byte - '0');
        },
        [&pc](int column, int row, std::int16_t value) { tmz::paintLevelCell(pc, column, row, value); });
  } catch (const tmz::RuntimeError& error) {
    if (error.code != tmz::ErrorCode::InputPastEndOfFile && error.code != tmz::ErrorCode::Overflow) std::abort();
    return 0;
  }
  if (at != 1 + static_cast<std::size_t>(level) * tmz::kGridCells || !showsGrid(grid, pc.display.pixels.data())) {
    std::abort();
  }
  return 0;
}
