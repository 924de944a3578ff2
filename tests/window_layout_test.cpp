// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture goes in the window, checked on the pixels SDL draws:
// the picture is scaled into the place the layout gives, with the sharp
// sampling the window uses, and every source row and column is counted.
#include "host/sdl/window_layout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "host/host.h"

namespace tmz {

void PrintTo(const PictureArea& a, std::ostream* out) {
  *out << a.width << "x" << a.height << " at " << a.x << "," << a.y;
}

namespace {

// How many output pixels each source column (or row) covers, read off a
// picture whose source pixel (x, y) is coloured by x (or y) alone.
struct Coverage {
  std::vector<int> columns, rows;
  std::map<int, int> columnWidths() const { return histogram(columns); }
  std::map<int, int> rowHeights() const { return histogram(rows); }
  static std::map<int, int> histogram(const std::vector<int>& counts) {
    std::map<int, int> h;
    for (int n : counts) ++h[n];
    return h;
  }
};

// Draws a 320 x 200 texture into `area` of an output of the given size,
// as the window does (nearest sampling), and counts what each source
// column and row covers.
Coverage drawAndCount(PictureArea area, int outputWidth, int outputHeight) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> output(
      SDL_CreateRGBSurfaceWithFormat(0, outputWidth, outputHeight, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(output.get()),
                                                                         SDL_DestroyRenderer);
  std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
      SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kScreenWidth,
                        kScreenHeight),
      SDL_DestroyTexture);
  std::vector<std::uint32_t> source(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Red holds x % 256 and blue x / 256 (0 or 1), so no source pixel is
      // the border's blue 255.
      source[static_cast<std::size_t>(y * kScreenWidth + x)] = 0xFF000000u | static_cast<std::uint32_t>(x % 256) << 16 |
                                                               static_cast<std::uint32_t>(y) << 8 |
                                                               static_cast<std::uint32_t>(x / 256);
    }
  }
  SDL_UpdateTexture(texture.get(), nullptr, source.data(), kScreenWidth * 4);
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 255, 255);
  SDL_RenderClear(renderer.get());
  const SDL_Rect rect{area.x, area.y, area.width, area.height};
  SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &rect);
  SDL_RenderPresent(renderer.get());

  Coverage c{std::vector<int>(kScreenWidth), std::vector<int>(kScreenHeight)};
  const auto* pixels = static_cast<const std::uint32_t*>(output->pixels);
  const int pitch = output->pitch / 4;
  // Along the middle row of the picture, and down its middle column.
  const int midY = area.y + area.height / 2, midX = area.x + area.width / 2;
  for (int x = 0; x < outputWidth; ++x) {
    const std::uint32_t p = pixels[midY * pitch + x];
    if ((p & 0xFF) == 0xFF) continue;  // border
    ++c.columns[static_cast<std::size_t>((p >> 16 & 0xFF) + 256 * (p & 0xFF))];
  }
  for (int y = 0; y < outputHeight; ++y) {
    const std::uint32_t p = pixels[y * pitch + midX];
    if ((p & 0xFF) == 0xFF) continue;
    ++c.rows[static_cast<std::size_t>(p >> 8 & 0xFF)];
  }
  return c;
}

struct Size {
  int width, height;
};

// Window and screen sizes a player meets: the default window, small and
// odd windows, the common screens.
constexpr Size kOutputs[] = {{960, 720},   {640, 480},   {1000, 500},  {1366, 768},
                             {1920, 1080}, {2560, 1440}, {3840, 2160}, {1600, 1200}};

TEST(WindowLayout, WholeBlockModesGiveEverySourcePixelTheSameBlock) {
  for (Scaling mode : {Scaling::Integer, Scaling::Square}) {
    for (const Size& out : kOutputs) {
      const PictureArea area = pictureArea(mode, out.width, out.height);
      SCOPED_TRACE(testing::Message() << scalingName(mode) << " in " << out.width << "x" << out.height);
      const Coverage c = drawAndCount(area, out.width, out.height);
      const auto widths = c.columnWidths(), heights = c.rowHeights();
      ASSERT_EQ(widths.size(), 1u);
      ASSERT_EQ(heights.size(), 1u);
      const int sx = widths.begin()->first, sy = heights.begin()->first;
      EXPECT_GE(sx, 1);
      EXPECT_EQ(area.width, kScreenWidth * sx);
      EXPECT_EQ(area.height, kScreenHeight * sy);
      if (mode == Scaling::Square) {
        EXPECT_EQ(sx, sy);
      } else {
        // The VGA pixel's shape, 6:5, within 5 %, or square where no
        // such block fits.
        const double shape = static_cast<double>(sy) / sx;
        EXPECT_TRUE(shape == 1.0 || (shape > 1.14 && shape < 1.26)) << sx << "x" << sy;
      }
      // Centred, inside the output.
      EXPECT_GE(area.x, 0);
      EXPECT_GE(area.y, 0);
      EXPECT_LE(std::abs(out.width - area.width - 2 * area.x), 1);
      EXPECT_LE(std::abs(out.height - area.height - 2 * area.y), 1);
    }
  }
}

TEST(WindowLayout, WholeFourByThreeBlocksWhereTheyFit) {
  struct Case {
    Size output;
    PictureArea area;
  };
  const Case cases[] = {
      {{1600, 1200}, {0, 0, 1600, 1200}},     // 5 x 6, exactly 4:3
      {{1920, 1080}, {320, 40, 1280, 1000}},  // 4 x 5
      {{2560, 1440}, {320, 20, 1920, 1400}},  // 6 x 7
      {{3840, 2160}, {640, 80, 2560, 2000}},  // 8 x 10
      {{960, 720}, {0, 60, 960, 600}},        // too small for 4:3 blocks: square 3 x 3
      {{1280, 1024}, {0, 12, 1280, 1000}},    // 4 x 5
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureArea(Scaling::Integer, c.output.width, c.output.height), c.area)
        << c.output.width << "x" << c.output.height;
  }
}

TEST(WindowLayout, TheDefaultIsFourByThreeAsLargeAsFitsWithRowsOfUnevenHeight) {
  EXPECT_EQ(pictureArea(Scaling::Aspect, 960, 720), (PictureArea{0, 0, 960, 720}));
  EXPECT_EQ(pictureArea(Scaling::Aspect, 1000, 500), (PictureArea{167, 0, 666, 500}));
  EXPECT_EQ(pictureArea(Scaling::Aspect, 1920, 1080), (PictureArea{240, 0, 1440, 1080}));
  // 720 lines for 200 rows: 3.6 each, so rows of 3 and of 4 screen pixels.
  const Coverage c = drawAndCount(pictureArea(Scaling::Aspect, 960, 720), 960, 720);
  const auto heights = c.rowHeights();
  EXPECT_EQ(heights, (std::map<int, int>{{3, 80}, {4, 120}}));
}

TEST(WindowLayout, TheScalingKeyGoesRoundTheThreeModes) {
  EXPECT_EQ(nextScaling(Scaling::Aspect), Scaling::Integer);
  EXPECT_EQ(nextScaling(Scaling::Integer), Scaling::Square);
  EXPECT_EQ(nextScaling(Scaling::Square), Scaling::Aspect);
}

// The key skips a mode that would show the same picture as the one before.
TEST(WindowLayout, TheScalingKeySkipsAModeThatLooksTheSame) {
  struct Case {
    int width, height;
    Scaling from, to;
  };
  const Case cases[] = {
      // 1080 lines: three different pictures.
      {1920, 1080, Scaling::Aspect, Scaling::Integer},
      {1920, 1080, Scaling::Integer, Scaling::Square},
      {1920, 1080, Scaling::Square, Scaling::Aspect},
      // The default window: whole 4:3 blocks do not fit, and are square
      // pixels, which are skipped.
      {960, 720, Scaling::Aspect, Scaling::Integer},
      {960, 720, Scaling::Integer, Scaling::Aspect},
      // 1600 x 1200: 4:3 is whole 5 x 6 blocks already.
      {1600, 1200, Scaling::Aspect, Scaling::Square},
      {1600, 1200, Scaling::Square, Scaling::Aspect},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nextDistinctScaling(c.from, c.width, c.height), c.to)
        << c.width << "x" << c.height << " from " << scalingName(c.from);
  }
}

}  // namespace
}  // namespace tmz
