// Fuzzes the "Levels.dat" reader on whole files: the first byte chooses
// the level (-1 to 9), the rest is the file. Any file loads, or ends in
// "Input past end of file" or "Overflow"; a loaded level paints exactly
// its floor cells in colour 0 and its walls in 15 and leaves every other
// pixel as it was; a level below 1 reads nothing and paints nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_pc.h"
#include "game/game.h"
#include "game/play_field.h"
#include "play/level_file.h"
#include "presentation/run_time_error.h"

namespace {

constexpr std::uint8_t kBefore = 77;  // what the screen showed before

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  tmz::fuzz::FuzzPc fuzz;
  tmz::Pc& pc = *fuzz.pc;
  fuzz.host.memory.contents["Levels.dat"] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  auto game = std::make_unique<tmz::Game>(pc);
  game->session.level = static_cast<float>(data[0] % 11) - 1;
  pc.display.pixels.fill(kBefore);
  try {
    tmz::loadLevel(*game);
  } catch (const tmz::RuntimeError& error) {
    if (error.code != tmz::ErrorCode::InputPastEndOfFile && error.code != tmz::ErrorCode::Overflow) std::abort();
    if (game->session.level < 1) std::abort();
    return 0;
  }
  const auto& grid = game->session.levelGrid;
  if (game->session.level < 1) {
    if (std::any_of(grid.begin(), grid.end(), [](std::int16_t v) { return v != 0; })) std::abort();
    if (std::any_of(pc.display.pixels.begin(), pc.display.pixels.end(), [](std::uint8_t p) { return p != kBefore; }))
      std::abort();
    return 0;
  }
  for (int y = 0; y < tmz::kScreenHeight; ++y) {
    for (int x = 0; x < tmz::kScreenWidth; ++x) {
      const int column = x / tmz::kCellPixels, row = y / tmz::kCellPixels;
      std::uint8_t expected = kBefore;
      if (tmz::insideField(column, row)) {
        const std::int16_t value = grid[static_cast<std::size_t>(tmz::gridIndex(column, row))];
        if (value == tmz::kFloorCell) expected = tmz::kFloorColor;
        if (value == tmz::kWallCell) expected = tmz::kWallColor;
      }
      if (pc.display.pixels[static_cast<std::size_t>(y) * tmz::kScreenWidth + x] != expected) std::abort();
    }
  }
  return 0;
}
