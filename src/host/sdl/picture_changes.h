// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What changed between two pictures, so that the window redraws only that:
// the screen is cut into 8 x 8 tiles, and the changed tiles are merged into
// rectangles along each row of tiles and then down equal runs. A changed
// palette changes the whole picture.
#include <vector>

#include "host/host.h"

namespace tmz {

// A rectangle of picture pixels.
struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PictureRect&) const = default;
};

inline constexpr PictureRect kWholePicture{0, 0, kScreenWidth, kScreenHeight};

// Sets `out` to the parts of `next` that differ from `shown` (empty when
// nothing did). More than `maxRects` rectangles become their bounding box.
void findChanges(const Picture& shown, const Picture& next, std::vector<PictureRect>& out, std::size_t maxRects = 16);

// The same where `shown` is `next` as it was at shown.version: only the
// bands of rows marked drawn on since then are looked at.
void findChangesSince(const Picture& shown, const Picture& next, std::vector<PictureRect>& out,
                      std::size_t maxRects = 16);

// Makes `to` the picture `from` where `rects` cover every difference
// between them: those parts, the palette and the version.
void copyRects(const Picture& from, const std::vector<PictureRect>& rects, Picture& to);

// Adds `more` to the changes in `into`; more than `maxRects` rectangles
// become their bounding box.
void addChanges(std::vector<PictureRect>& into, const std::vector<PictureRect>& more, std::size_t maxRects = 16);

}  // namespace tmz
