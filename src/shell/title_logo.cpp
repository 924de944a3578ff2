// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/title_logo.h"

#include <array>
#include <string_view>

namespace tmz {
namespace {

// The letter outlines: block capitals drawn as one stroke of whole-pixel
// moves around their edge, starting at the glyph's start point. The M is too
// narrow to be hollow, so its strokes are two pixels wide and solid.
// The A's stroke crosses its top bar once to reach the counter.
constexpr std::string_view kT = "r14f1d2g1l7d14g1l2h1u14l7h1u2e1r4";
constexpr std::string_view kA = "r8f1d12l3u4l4d4l3u12e1r4d2r2d4l4u4r2";
constexpr std::string_view kM = "d17l1u17r1f1d3f1d3u3e1u3e1r1d17l1u17";
constexpr std::string_view kZ = "u2r12d4g5r5d4l11u4e5l6u2";
constexpr std::string_view kK = "r4d2e2r8g4f7l8h5d5l4u11";
constexpr std::string_view kE = "u2r17d3l13d3r10d3l10d3r13d3l17u13";

struct Glyph {
  std::string_view outline;
  int x, y;  // start point
  int color;
  int angle;  // degrees; 0 for an upright glyph
};

// TAMAZKAZE, left to right. The A and Z outlines fit the boxes of all their
// glyphs with each glyph's turn applied.
constexpr std::array<Glyph, 9> kGlyphs = {{
    {kT, 75, 20, 2, 0},
    {kA, 95, 26, 3, 0},
    {kM, 111, 22, 4, 0},
    {kA, 129, 39, 5, 180},
    {kZ, 134, 27, 6, 0},
    {kK, 150, 27, 9, 0},
    {kA, 174, 26, 137, 2},
    {kZ, 187, 27, 53, 357},
    {kE, 204, 26, 41, 0},
}};

}  // namespace

std::string titleLogoCommands() {
  std::string all;
  for (const Glyph& g : kGlyphs) {
    if (g.angle != 0) all += "ta" + std::to_string(g.angle);
    all += "bm" + std::to_string(g.x) + "," + std::to_string(g.y) + "c" + std::to_string(g.color);
    all += g.outline;
    if (g.angle != 0) all += "ta0";  // later texts are drawn upright
  }
  return all;
}

}  // namespace tmz
