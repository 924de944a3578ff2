// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own pixels: what changed between two pictures, and the sharp
// scaling of the changed part into the window.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/sdl/nearest_scaler.h"
#include "host/sdl/picture_changes.h"
#include "host/sdl/ring_places.h"

namespace tmz {
namespace {

void set(Picture& p, int x, int y, std::uint8_t v) { p.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = v; }

TEST(PictureChanges, FindsTheTilesThatChangedMergedIntoRectangles) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pixels;  // set to 1 in the new picture
    std::vector<PictureRect> expected;
  };
  std::vector<std::pair<int, int>> diagonal;  // one tile per row, each in another column
  for (int y = 0; y < 192; ++y) diagonal.push_back({y, y});
  std::vector<std::pair<int, int>> scattered;
  for (int i = 0; i < 20; ++i) scattered.push_back({i * 16, i * 8});
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{13, 21}}, {{8, 16, 8, 8}}},
      // The worm's step: a head cell across a tile edge and a tail cell far
      // from it.
      {"head and tail", {{20, 40}, {24, 44}, {300, 180}}, {{16, 40, 16, 8}, {296, 176, 8, 8}}},
      // More rectangles than allowed become their bounding box.
      {"a diagonal", diagonal, {{0, 0, 192, 192}}},
      {"scattered", scattered, {{0, 0, 312, 160}}},
  };
  for (const Case& c : cases) {
    Picture shown, next;
    for (auto [x, y] : c.pixels) set(next, x, y, 1);
    std::vector<PictureRect> found;
    findChanges(shown, next, found);
    EXPECT_EQ(found, c.expected) << c.what;
  }
}

TEST(PictureChanges, EqualRunsInRowsBelowEachOtherMakeOneRectangleAndAPaletteChangeIsEverything) {
  Picture shown, next;
  for (int y = 0; y < 192; ++y) set(next, 5, y, 7);  // a column: one tile wide, 24 tiles tall
  std::vector<PictureRect> found;
  findChanges(shown, next, found);
  EXPECT_EQ(found, (std::vector<PictureRect>{{0, 0, 8, 192}}));

  Picture recoloured = shown;
  recoloured.palette[3] = 63;
  findChanges(shown, recoloured, found);
  EXPECT_EQ(found, (std::vector<PictureRect>{kWholePicture}));
}

TEST(PictureChanges, SinceACopyOnlyTheBandsMarkedDrawnOnAfterItAreLookedAt) {
  Picture next;
  markDrawn(next, 0, kScreenHeight - 1);  // drawn on at version 0
  next.version = 5;
  const Picture shown = next;
  markDrawn(next, 20, 20);
  set(next, 13, 21, 1);   // marked: found
  set(next, 100, 90, 1);  // not marked: not looked at
  ++next.version;
  std::vector<PictureRect> found;
  findChangesSince(shown, next, found);
  EXPECT_EQ(found, (std::vector<PictureRect>{{8, 16, 8, 8}}));
  findChanges(shown, next, found);
  EXPECT_EQ(found, (std::vector<PictureRect>{{8, 16, 8, 8}, {96, 88, 8, 8}}));
}

TEST(RingPlaces, PlacesGoRoundTheHalvesOneAfterTheOtherNeverStraddlingThem) {
  RingPlaces ring(1024);  // halves of 512 bytes
  struct Take {
    std::size_t bytes;
    std::optional<std::size_t> offset;  // none: more than a half
    bool crossed;
    unsigned left;
  };
  const Take takes[] = {
      {100, 0, false, 0},             // its place rounded up to 128 bytes
      {300, 128, false, 0},           // up to 448
      {100, 512, true, 0},            // does not fit in what is left of half 0
      {384, 640, false, 0},           // fills half 1 to its end
      {1, 0, true, 1},                // back to half 0
      {513, std::nullopt, false, 0},  // never fits
      {512, 512, true, 0},            // a whole half
      {64, 0, true, 1},
  };
  for (const Take& t : takes) {
    const std::optional<RingPlaces::Place> p = ring.take(t.bytes);
    ASSERT_EQ(p.has_value(), t.offset.has_value()) << t.bytes;
    if (!p) continue;
    EXPECT_EQ(p->offset, *t.offset) << t.bytes;
    EXPECT_EQ(p->crossed, t.crossed) << t.bytes;
    if (t.crossed) {
      EXPECT_EQ(p->left, t.left) << t.bytes;
    }
  }
}

// The picture pixel under an output pixel's centre.
int sourceOf(int d, int source, int output) { return (2 * d + 1) * source / (2 * output); }

TEST(NearestScaler, EachWindowPixelShowsThePicturePixelUnderItsCentreAndNothingOutsideIsTouched) {
  Picture p;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) set(p, x, y, static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF));
  OutputColors colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = 0x01000000u + static_cast<std::uint32_t>(i);

  struct Area {
    int x, y, w, h, windowW, windowH;
  };
  for (const Area a :
       {Area{0, 0, 960, 720, 960, 720}, Area{40, 0, 400, 300, 480, 300}, Area{3, 5, 321, 241, 330, 250}}) {
    NearestScaler scaler;
    scaler.setArea(a.x, a.y, a.w, a.h);
    const std::uint32_t untouched = 0xDEADBEEF;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(a.windowW * a.windowH), untouched);
    // A part first: only its output rectangle is written.
    const PictureRect part{16, 40, 16, 8};
    scaler.scale(p, colors, part, window.data(), a.windowW);
    const PictureRect o = scaler.outputOf(part);
    for (int y = 0; y < a.windowH; ++y) {
      for (int x = 0; x < a.windowW; ++x) {
        const bool inside = x >= o.x && x < o.x + o.w && y >= o.y && y < o.y + o.h;
        const std::uint32_t v = window[static_cast<std::size_t>(y * a.windowW + x)];
        if (!inside) {
          ASSERT_EQ(v, untouched) << a.w << "x" << a.h << " at " << x << "," << y;
        }
      }
    }
    // Then all of it.
    scaler.scale(p, colors, kWholePicture, window.data(), a.windowW);
    for (int y = 0; y < a.windowH; ++y) {
      for (int x = 0; x < a.windowW; ++x) {
        const std::uint32_t v = window[static_cast<std::size_t>(y * a.windowW + x)];
        const bool inArea = x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h;
        if (!inArea) {
          ASSERT_EQ(v, untouched) << a.w << "x" << a.h << " at " << x << "," << y;
          continue;
        }
        const int sx = sourceOf(x - a.x, kScreenWidth, a.w), sy = sourceOf(y - a.y, kScreenHeight, a.h);
        ASSERT_EQ(v, colors[p.pixels[static_cast<std::size_t>(sy * kScreenWidth + sx)]])
            << a.w << "x" << a.h << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace tmz
