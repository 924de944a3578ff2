// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/nearest_scaler.h"

#include <algorithm>
#include <cstring>

namespace tmz {
namespace {

// first[s] = the first output index whose centre falls on source index s.
void mapCentres(std::vector<int>& first, int sourceSize, int outputSize) {
  // d never goes back, because the bound grows with s, so one pass fills the map. For 2 source and
  // 3 output pixels the entries are 0, 1, 3: the first output pixel shows source 0, the other two
  // source 1.
  int d = 0;
  // The loop includes s = sourceSize, where d reaches outputSize; this end entry lets first[s + 1]
  // - first[s] give the width of the last source index too.
  for (int s = 0; s <= sourceSize; ++s) {
    // Output index d shows source floor((d + 0.5) * sourceSize / outputSize).
    while (d < outputSize && (2 * d + 1) * sourceSize < 2 * s * outputSize) ++d;
    first[static_cast<std::size_t>(s)] = d;
  }
}

}  // namespace

void NearestScaler::setArea(int x, int y, int w, int h) {
  x_ = x;
  y_ = y;
  // A negative size counts as 0, which makes the entries 0 and leaves nothing to write.
  mapCentres(firstColumn_, kScreenWidth, std::max(w, 0));
  mapCentres(firstRow_, kScreenHeight, std::max(h, 0));
  // A picture column gets width 0 when the area is too narrow to show it.
  for (std::size_t sx = 0; sx < widths_.size(); ++sx) widths_[sx] = firstColumn_[sx + 1] - firstColumn_[sx];
  uniformWidth_ = std::all_of(widths_.begin(), widths_.end(), [&](int n) { return n == widths_[0]; }) ? widths_[0] : 0;
}

namespace {

// One picture row into output pixels, each picture pixel `N` wide.
template <int N>
std::uint32_t* expandRow(const std::uint8_t* source, int count, const OutputColors& colors, std::uint32_t* p) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t c = colors[source[i]];
    for (int k = 0; k < N; ++k) *p++ = c;
  }
  return p;
}

}  // namespace

PictureRect NearestScaler::outputOf(const PictureRect& r) const {
  // The rectangle must lie within the picture; its right and bottom edges may equal the picture's
  // size, which the end entries serve.
  const int left = firstColumn_[static_cast<std::size_t>(r.x)];
  const int right = firstColumn_[static_cast<std::size_t>(r.x + r.w)];
  const int top = firstRow_[static_cast<std::size_t>(r.y)];
  const int bottom = firstRow_[static_cast<std::size_t>(r.y + r.h)];
  return {x_ + left, y_ + top, right - left, bottom - top};
}

void NearestScaler::scale(const Picture& picture, const OutputColors& colors, const PictureRect& r, std::uint32_t* out,
                          int pitch) const {
  const PictureRect o = outputOf(r);
  // Here out is the top left of the whole output, so the rectangle's own offset is added. The cast
  // comes before the multiplication so that a large output does not overflow int.
  scaleTo(picture, colors, r, out + static_cast<std::ptrdiff_t>(o.y) * pitch + o.x, pitch);
}

void NearestScaler::scaleTo(const Picture& picture, const OutputColors& colors, const PictureRect& r,
                            std::uint32_t* topLeft, int pitch) const {
  // The width in output pixels, needed for copying finished rows; it leaves the pixels beside the
  // rectangle alone.
  const auto width = static_cast<std::size_t>(firstColumn_[static_cast<std::size_t>(r.x + r.w)] -
                                              firstColumn_[static_cast<std::size_t>(r.x)]);
  const int firstTop = firstRow_[static_cast<std::size_t>(r.y)];
  for (int sy = r.y; sy < r.y + r.h; ++sy) {
    const int top = firstRow_[static_cast<std::size_t>(sy)], bottom = firstRow_[static_cast<std::size_t>(sy) + 1];
    if (top == bottom) continue;  // a picture row that no output row shows
    // Rows count from the rectangle's own top, since topLeft already points there.
    std::uint32_t* row = topLeft + static_cast<std::ptrdiff_t>(top - firstTop) * pitch;
    const std::uint8_t* source = &picture.pixels[static_cast<std::size_t>(sy) * kScreenWidth];
    // Widths of 1 to 4 run a loop with a count fixed at compile time. Larger multiples, and uneven
    // widths marked by 0, take each column's count from widths_, where a count of 0 writes
    // nothing.
    switch (uniformWidth_) {
      case 1: expandRow<1>(source + r.x, r.w, colors, row); break;
      case 2: expandRow<2>(source + r.x, r.w, colors, row); break;
      case 3: expandRow<3>(source + r.x, r.w, colors, row); break;
      case 4: expandRow<4>(source + r.x, r.w, colors, row); break;
      default: {
        std::uint32_t* p = row;
        for (int sx = r.x; sx < r.x + r.w; ++sx) {
          const std::uint32_t c = colors[source[sx]];
          for (int i = 0, n = widths_[static_cast<std::size_t>(sx)]; i < n; ++i) *p++ = c;
        }
      }
    }
    // The row just written is the pattern for the others: a picture row shown by three output rows
    // is converted once and copied twice.
    for (int dy = 1; dy < bottom - top; ++dy) {
      std::memcpy(row + static_cast<std::ptrdiff_t>(dy) * pitch, row, width * sizeof(std::uint32_t));
    }
  }
}

}  // namespace tmz
