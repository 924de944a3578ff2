// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/picture_changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tmz {
namespace {

constexpr int kTile = kBandRows;
constexpr int kTileColumns = kScreenWidth / kTile;
constexpr int kTileRows = kScreenHeight / kTile;

// The changed tiles of tile row `row`, one bit per column. A row of tiles
// is one stretch of memory, so an unchanged one costs a memcmp.
std::uint64_t changedTiles(const Picture& a, const Picture& b, int row) {
  const std::size_t first = static_cast<std::size_t>(row * kTile) * kScreenWidth;
  constexpr std::size_t kBytes = static_cast<std::size_t>(kTile) * kScreenWidth;
  if (std::memcmp(&a.pixels[first], &b.pixels[first], kBytes) == 0) return 0;
  std::uint64_t mask = 0;
  for (int y = 0; y < kTile; ++y) {
    const std::size_t line = first + static_cast<std::size_t>(y) * kScreenWidth;
    if (std::memcmp(&a.pixels[line], &b.pixels[line], kScreenWidth) == 0) continue;
    for (int column = 0; column < kTileColumns; ++column) {
      std::uint64_t wa = 0, wb = 0;
      std::memcpy(&wa, &a.pixels[line + static_cast<std::size_t>(column * kTile)], sizeof wa);
      std::memcpy(&wb, &b.pixels[line + static_cast<std::size_t>(column * kTile)], sizeof wb);
      mask |= static_cast<std::uint64_t>(wa != wb) << column;
    }
  }
  return mask;
}

bool has(std::uint64_t mask, int column) { return ((mask >> column) & 1U) != 0; }

PictureRect boundingBox(const std::vector<PictureRect>& rects) {
  PictureRect box = rects.front();
  for (const PictureRect& r : rects) {
    const int right = std::max(box.x + box.w, r.x + r.w), bottom = std::max(box.y + box.h, r.y + r.h);
    box.x = std::min(box.x, r.x);
    box.y = std::min(box.y, r.y);
    box.w = right - box.x;
    box.h = bottom - box.y;
  }
  return box;
}

// The changes in the tile rows `looked` says may have changed.
template <typename Looked>
void findIn(const Picture& shown, const Picture& next, std::vector<PictureRect>& out, std::size_t maxRects,
            Looked looked) {
  out.clear();
  if (shown.palette != next.palette) {
    out.push_back(kWholePicture);
    return;
  }
  // Runs of changed tiles along each row, in tile units; a run equal to
  // the one right above it makes that rectangle taller.
  std::array<std::size_t, kTileColumns> openAt{};  // index into out + 1 of the rect ending above, by run start
  bool anyOpen = false;
  for (int row = 0; row < kTileRows; ++row) {
    const std::uint64_t changed = looked(row) ? changedTiles(shown, next, row) : 0;
    if (changed == 0) {
      // Most rows: nothing here, nothing to make taller below.
      if (anyOpen) openAt.fill(0);
      anyOpen = false;
      continue;
    }
    std::array<std::size_t, kTileColumns> openHere{};
    for (int column = 0; changed != 0 && column < kTileColumns;) {
      if (!has(changed, column)) {
        ++column;
        continue;
      }
      const int start = column++;
      while (column < kTileColumns && has(changed, column)) ++column;
      const PictureRect run{start * kTile, row * kTile, (column - start) * kTile, kTile};
      const std::size_t above = openAt[static_cast<std::size_t>(start)];
      if (above != 0 && out[above - 1].w == run.w && out[above - 1].y + out[above - 1].h == run.y) {
        out[above - 1].h += kTile;
        openHere[static_cast<std::size_t>(start)] = above;
      } else {
        out.push_back(run);
        openHere[static_cast<std::size_t>(start)] = out.size();
      }
    }
    openAt = openHere;
    anyOpen = true;
  }
  if (out.size() > maxRects) out.assign(1, boundingBox(out));
}

}  // namespace

void findChanges(const Picture& shown, const Picture& next, std::vector<PictureRect>& out, std::size_t maxRects) {
  findIn(shown, next, out, maxRects, [](int) { return true; });
}

void findChangesSince(const Picture& shown, const Picture& next, std::vector<PictureRect>& out, std::size_t maxRects) {
  findIn(shown, next, out, maxRects,
         [&](int row) { return next.bandVersions[static_cast<std::size_t>(row)] > shown.version; });
}

void copyRects(const Picture& from, const std::vector<PictureRect>& rects, Picture& to) {
  for (const PictureRect& r : rects) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const auto at = static_cast<std::size_t>(y * kScreenWidth + r.x);
      std::memcpy(&to.pixels[at], &from.pixels[at], static_cast<std::size_t>(r.w));
    }
  }
  to.palette = from.palette;
  to.version = from.version;
}

void addChanges(std::vector<PictureRect>& into, const std::vector<PictureRect>& more, std::size_t maxRects) {
  if (more.empty()) return;
  if (into.size() == 1 && into[0] == kWholePicture) return;
  into.insert(into.end(), more.begin(), more.end());
  if (into.size() > maxRects) into.assign(1, boundingBox(into));
}

}  // namespace tmz
