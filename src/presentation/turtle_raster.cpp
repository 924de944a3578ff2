// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/turtle_raster.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace tmz {
namespace {

constexpr int kW = kScreenWidth;
constexpr int kH = kScreenHeight;

bool onScreen(int x, int y) { return x >= 0 && x < kW && y >= 0 && y < kH; }

std::size_t offset(int x, int y) { return static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x); }

}  // namespace

bool drawTurtleLine(Picture& picture, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // A line whose box misses the screen sets nothing.
  if (x2 < 0 || x1 >= kW || std::max(y1, y2) < 0 || std::min(y1, y2) >= kH) return false;
  const int w = x2 - x1;
  const int h = std::abs(y2 - y1);
  const int s = y2 >= y1 ? 1 : -1;
  bool drawn = false;
  auto plot = [&](int x, int y) {
    if (!onScreen(x, y)) return;
    markDrawn(picture, y, y);
    picture.pixels[offset(x, y)] = color;
    drawn = true;
  };
  int x = x1, y = y1;
  if (h < w) {
    int e = 4 * h - w;
    for (int i = 0; i <= w; ++i) {
      plot(x, y);
      if (e < 0) {
        e += 4 * h;
      } else {
        e += 4 * (h - w);
        y += s;
      }
      ++x;
    }
  } else if (w == 0) {
    for (int i = 0; i <= h; ++i, y += s) plot(x, y);
  } else {
    int e = 4 * w - h;
    for (int i = 0; i <= h; ++i) {
      plot(x, y);
      if (e < 0) {
        e += 4 * w;
      } else {
        e += 4 * (w - h);
        ++x;
      }
      y += s;
    }
  }
  return drawn;
}

bool paintTurtleFill(Picture& picture, int x, int y, std::uint8_t fill, std::uint8_t border) {
  if (!onScreen(x, y)) return false;
  auto& px = picture.pixels;
  // Painting with the border colour turns every painted pixel into border,
  // which stops the search by itself; any other fill colour needs a record
  // of the pixels already painted.
  std::unique_ptr<std::bitset<kW * kH>> done;
  if (fill != border) done = std::make_unique<std::bitset<kW * kH>>();
  auto open = [&](int cx, int cy) {
    const std::size_t i = offset(cx, cy);
    return px[i] != border && !(done && done->test(i));
  };

  // Span fill: each seed grows into the widest open run of its row, and the
  // rows above and below get one seed per open run right next to it.
  struct Seed {
    std::int16_t x, y;
  };
  // Small fills (the worm's head bead, once per step) keep their seeds on
  // the stack; larger ones go on in a vector.
  std::array<Seed, 64> nearSeeds;
  std::size_t nearCount = 0;
  std::vector<Seed> moreSeeds;
  auto push = [&](int sx, int sy) {
    const Seed seed{static_cast<std::int16_t>(sx), static_cast<std::int16_t>(sy)};
    if (nearCount < nearSeeds.size()) {
      nearSeeds[nearCount++] = seed;
    } else {
      moreSeeds.push_back(seed);
    }
  };
  push(x, y);
  bool drawn = false;
  while (nearCount > 0 || !moreSeeds.empty()) {
    Seed seed;
    if (!moreSeeds.empty()) {
      seed = moreSeeds.back();
      moreSeeds.pop_back();
    } else {
      seed = nearSeeds[--nearCount];
    }
    const int sy = seed.y;
    if (!open(seed.x, sy)) continue;
    int left = seed.x, right = seed.x;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < kW - 1 && open(right + 1, sy)) ++right;
    markDrawn(picture, sy, sy);
    for (int cx = left; cx <= right; ++cx) {
      px[offset(cx, sy)] = fill;
      if (done) done->set(offset(cx, sy));
    }
    drawn = true;
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kH) continue;
      bool inRun = false;
      for (int cx = left; cx <= right; ++cx) {
        const bool o = open(cx, ny);
        if (o && !inRun) push(cx, ny);
        inRun = o;
      }
    }
  }
  return drawn;
}

}  // namespace tmz
