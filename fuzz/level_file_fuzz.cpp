// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the "Levels.dat" reader on whole files: the first byte chooses
// the level (-1 to 2), the rest is the file. Any file loads, or ends in
// "Input past end of file" or "Overflow"; a loaded level paints exactly
// its floor cells in colour 0 and its walls in 15 and leaves every other
// pixel as it was; a level below 1 reads nothing and paints nothing.
//
// A run costs what reading and painting its levels cost, so the levels
// stop at 2: deeper ones read the levels before them through the same
// loop (the tests load the shipped file's level 9). The emulated PC is
// made once and reused, and the picture is checked line by line.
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

// Whether the picture is what a loaded grid leaves on a screen that showed
// kBefore: each row of cells gives one line of pixels, five times over.
bool showsGrid(const tmz::GameSession& s, const std::uint8_t* picture) {
  std::array<std::uint8_t, tmz::kScreenWidth> line;
  line.fill(kBefore);
  for (int y = 0; y < tmz::cellPixel(1); ++y) {
    if (std::memcmp(picture + y * tmz::kScreenWidth, line.data(), line.size()) != 0) return false;
  }
  for (int row = 1; row <= tmz::kFieldRows; ++row) {
    for (int column = 1; column <= tmz::kFieldColumns; ++column) {
      const std::int16_t value = s.levelGrid[static_cast<std::size_t>(tmz::gridIndex(column, row))];
      std::uint8_t color = kBefore;
      if (value == tmz::kFloorCell) color = tmz::kFloorColor;
      if (value == tmz::kWallCell) color = tmz::kWallColor;
      std::memset(line.data() + tmz::cellPixel(column), color, tmz::kCellPixels);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static tmz::fuzz::FuzzPc fuzz;
  static tmz::Game game(*fuzz.pc);
  tmz::Pc& pc = *fuzz.pc;
  tmz::closeFileAfterError(pc);  // the run before may have ended in an error
  fuzz.host.memory.contents["Levels.dat"].assign(reinterpret_cast<const char*>(data + 1), size - 1);
  game.session = tmz::GameSession{};
  game.session.level = static_cast<float>(data[0] % 4) - 1;
  pc.display.pixels.fill(kBefore);
  try {
    tmz::loadLevel(game);
  } catch (const tmz::RuntimeError& error) {
    if (error.code != tmz::ErrorCode::InputPastEndOfFile && error.code != tmz::ErrorCode::Overflow) std::abort();
    if (game.session.level < 1) std::abort();
    return 0;
  }
  const auto& grid = game.session.levelGrid;
  if (game.session.level < 1) {
    if (std::any_of(grid.begin(), grid.end(), [](std::int16_t v) { return v != 0; })) std::abort();
    if (std::any_of(pc.display.pixels.begin(), pc.display.pixels.end(), [](std::uint8_t p) { return p != kBefore; }))
      std::abort();
    return 0;
  }
  if (!showsGrid(game.session, pc.display.pixels.data())) std::abort();
  return 0;
}
