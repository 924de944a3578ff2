// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/palette.h"

namespace tmz {
namespace {

struct Levels {
  std::uint8_t lo, s1, s2, s3, hi;
};

// The nine hue circles of entries 32..247, each from five levels.
constexpr Levels kCircles[9] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

constexpr std::uint8_t kEga[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

Palette build() {
  Palette p{};
  auto set = [&p](int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    p[static_cast<std::size_t>(index) * 3] = r;
    p[static_cast<std::size_t>(index) * 3 + 1] = g;
    p[static_cast<std::size_t>(index) * 3 + 2] = b;
  };
  for (int i = 0; i < 16; ++i) set(i, kEga[i][0], kEga[i][1], kEga[i][2]);
  for (int i = 0; i < 16; ++i) set(16 + i, kGreys[i], kGreys[i], kGreys[i]);
  for (int circle = 0; circle < 9; ++circle) {
    const Levels& l = kCircles[circle];
    // Around the circle: blue to magenta to red to yellow to green to cyan.
    // The rising and falling ramps between two corners use s1, s2, s3.
    const std::uint8_t up[5] = {l.lo, l.s1, l.s2, l.s3, l.hi};
    const int base = 32 + 24 * circle;
    for (int k = 0; k < 4; ++k) {
      set(base + k, up[k], l.lo, l.hi);           // red rises
      set(base + 4 + k, l.hi, l.lo, up[4 - k]);   // blue falls
      set(base + 8 + k, l.hi, up[k], l.lo);       // green rises
      set(base + 12 + k, up[4 - k], l.hi, l.lo);  // red falls
      set(base + 16 + k, l.lo, l.hi, up[k]);      // blue rises
      set(base + 20 + k, l.lo, up[4 - k], l.hi);  // green falls
    }
  }
  return p;  // 248..255 stay black
}

}  // namespace

const Palette& defaultPalette() {
  static const Palette palette = build();
  return palette;
}

}  // namespace tmz
