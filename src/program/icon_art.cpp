// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/icon_art.h"

#include <algorithm>
#include <array>
#include <memory>

#include "game/game.h"
#include "game/play_field.h"
#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "play/play_commands.h"
#include "presentation/turtle.h"
#include "shell/shell_entries.h"

namespace tmz {
namespace {

// The drawing is kArtPixels square on the emulated screen: three by three
// cells from cell (kColumn, kRow) of the play field on.
constexpr int kArtPixels = 15;
constexpr int kColumn = 20, kRow = 20;

struct Bead {
  int column, row;  // cells from the drawing's corner
  int color;
};

// The worm comes down the left edge and along the bottom, its colour rising
// from the tail to the head as it does in play, and turns up to the apple.
constexpr std::array<Bead, 5> kWorm = {{
    {0, 0, 44},
    {0, 1, 45},
    {0, 2, 46},
    {1, 2, 47},
    {2, 2, 48},
}};
constexpr int kAppleColumn = 2, kAppleRow = 1;

// The drawing as palette indices, with the palette, after the game's own
// start-up has opened the screen and darkened the background.
Picture drawArt() {
  MemoryFiles files;
  HeadlessHost host({}, 0, files);
  auto pc = std::make_unique<Pc>(host);
  Game game(*pc);
  startUp(game);
  for (const Bead& b : kWorm) {
    drawCommands(*pc, headBeadCommands(cellPixel(kColumn + b.column), cellPixel(kRow + b.row), b.color));
  }
  drawCommands(*pc, appleCommands(kColumn + kAppleColumn, kRow + kAppleRow));
  return pc->display;
}

}  // namespace

std::vector<std::uint8_t> iconArt(int size) {
  static const Picture art = drawArt();
  size = std::max(size, 1);
  // Whole screen pixels per art pixel, the drawing in the middle.
  const int scale = std::max(1, size / kArtPixels);
  const int margin = (size - kArtPixels * scale) / 2;
  const int corner = std::max(1, scale);

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x, out += 4) {
      // The tile's corners are cut, as a bead's are.
      const bool cut = (x < corner || x >= size - corner) && (y < corner || y >= size - corner);
      const int u = (x - margin) / scale, v = (y - margin) / scale;
      const bool inside = x >= margin && y >= margin && u < kArtPixels && v < kArtPixels;
      const int index =
          inside ? art.pixels[static_cast<std::size_t>((cellPixel(kRow) + v) * kScreenWidth + cellPixel(kColumn) + u)]
                 : 0;
      for (int i = 0; i < 3; ++i) out[i] = expandComponent(art.palette[static_cast<std::size_t>(index * 3 + i)]);
      out[3] = cut ? 0 : 255;
    }
  }
  return rgba;
}

}  // namespace tmz
