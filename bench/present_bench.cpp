// SPDX-License-Identifier: GPL-3.0-or-later
// Showing one picture in the window: the changed-part finder, the nearest
// scaler against a bare fill of the same window pixels (the memory
// bandwidth anchor), and a whole present per way of showing and window
// size when a display is there (run under xvfb-run).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/sdl/nearest_scaler.h"
#include "host/sdl/picture_changes.h"
#include "host/sdl/sdl_window.h"

namespace tmz {
namespace {

// A field-like picture and the one a worm step makes of it: a head cell
// drawn, a tail cell cleared.
Picture fieldPicture() {
  Picture p;
  for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<std::uint8_t>((i / 5) % 3 == 0 ? 15 : 0);
  return p;
}
void drawCell(Picture& p, int x, int y, std::uint8_t v) {
  markDrawn(p, y, y + 4);
  for (int dy = 0; dy < 5; ++dy)
    for (int dx = 0; dx < 5; ++dx) p.pixels[static_cast<std::size_t>((y + dy) * kScreenWidth + x + dx)] = v;
}

void FindChangesOfAStep(benchmark::State& state) {
  const Picture before = fieldPicture();
  Picture after = before;
  drawCell(after, 100, 60, 40);
  drawCell(after, 250, 150, 0);
  ++after.version;
  std::vector<PictureRect> found;
  double findSeconds = 0, sinceSeconds = 0, compareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    findChanges(before, after, found);
    benchmark::DoNotOptimize(found.data());
    const auto t1 = std::chrono::steady_clock::now();
    // The window's host: only the bands of rows the step marked.
    findChangesSince(before, after, found);
    benchmark::DoNotOptimize(found.data());
    const auto t2 = std::chrono::steady_clock::now();
    // The anchor: one whole compare of the two pictures, at memcmp's speed.
    benchmark::DoNotOptimize(std::memcmp(before.pixels.data(), after.pixels.data(), before.pixels.size()));
    const auto t3 = std::chrono::steady_clock::now();
    findSeconds += std::chrono::duration<double>(t1 - t0).count();
    sinceSeconds += std::chrono::duration<double>(t2 - t1).count();
    compareSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  state.counters["find_us"] = 1e6 * findSeconds / static_cast<double>(state.iterations());
  state.counters["since_us"] = 1e6 * sinceSeconds / static_cast<double>(state.iterations());
  state.counters["memcmp_us"] = 1e6 * compareSeconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = findSeconds / compareSeconds;
  state.counters["since_ratio"] = sinceSeconds / compareSeconds;
}
BENCHMARK(FindChangesOfAStep);

void ScaleWholePicture(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
  const Picture p = fieldPicture();
  OutputColors colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = static_cast<std::uint32_t>(i * 0x010101);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
  NearestScaler scaler;
  scaler.setArea(0, 0, w, h);
  double scaleSeconds = 0, fillSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scaler.scale(p, colors, kWholePicture, out.data(), w);
    benchmark::DoNotOptimize(out.data());
    auto t1 = std::chrono::steady_clock::now();
    // The anchor: writing every pixel once, at the speed of memset.
    std::memset(out.data(), static_cast<int>(t1.time_since_epoch().count() & 0x7F), out.size() * sizeof out[0]);
    benchmark::DoNotOptimize(out.data());
    auto t2 = std::chrono::steady_clock::now();
    scaleSeconds += std::chrono::duration<double>(t1 - t0).count();
    fillSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["scale_us"] = 1e6 * scaleSeconds / static_cast<double>(state.iterations());
  state.counters["fill_us"] = 1e6 * fillSeconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = scaleSeconds / fillSeconds;
}
BENCHMARK(ScaleWholePicture)->Arg(320)->Arg(960)->Arg(1920);

// The anchor of a present: a bare SDL window of the same size, shown the
// same way, that takes the whole 320 x 200 picture each time (a streaming
// texture, or the window's pixels filled and handed over whole).
class BareWindow {
 public:
  BareWindow(int w, int h, bool renderer) {
    window_ = SDL_CreateWindow("bare", 0, 0, w, h, 0);
    if (window_ == nullptr) return;
    if (renderer) {
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (renderer_ != nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                     kScreenHeight);
      }
    }
  }
  ~BareWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }
  void present(std::uint32_t colour) {
    if (texture_ != nullptr) {
      std::fill(pixels_.begin(), pixels_.end(), colour);
      SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * 4);
      SDL_RenderClear(renderer_);
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_RenderPresent(renderer_);
    } else if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
      SDL_FillRect(s, nullptr, colour);
      SDL_UpdateWindowSurface(window_);
    }
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
};

// One worm step shown in a real window, as a player pays for it: argument
// 0 the way (0 the window's own pixels, 1 SDL's opengl renderer, 2 SDL's
// software renderer), 1 the window's width (a whole multiple of 320 x 240).
// A picture the renderer path keeps for the next refresh is waited for
// (the wait not counted) and presented, so every step reaches the display.
// Side by side, the bare window's whole present: `ratio` is the step's
// cost over it.
void PresentAStep(benchmark::State& state) {
  static const char* const kWays[] = {"", "opengl", "software"};
  const char* way = kWays[state.range(0)];
  const int w = static_cast<int>(state.range(1));
  if (SDL_getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  // A renderer named in the environment is the window's choice.
  if (*way != '\0') {
    setenv("SDL_RENDER_DRIVER", way, 1);
  } else {
    unsetenv("SDL_RENDER_DRIVER");
  }
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // measure the work, not the wait for the display
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    std::string error;
    // The window at that many times 320 x 240.
    std::unique_ptr<SdlWindow> window = SdlWindow::open(w / 320, false, error);
    if (!window) {
      state.SkipWithError(error.c_str());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return;
    }
    BareWindow bare(w, w * 3 / 4, window->pathName() != "window surface");
    for (int i = 0; i < 10; ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
    Picture a = fieldPicture(), b = a;
    drawCell(b, 100, 60, 40);
    drawCell(b, 250, 150, 0);
    window->present(a);
    bool flip = false;
    double stepSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      window->present(flip ? a : b);
      flip = !flip;
      auto t1 = std::chrono::steady_clock::now();
      stepSeconds += std::chrono::duration<double>(t1 - t0).count();
      if (window->msUntilPresent() >= 0) {
        state.PauseTiming();
        while (window->msUntilPresent() > 0) SDL_Delay(1);
        state.ResumeTiming();
        const auto t2 = std::chrono::steady_clock::now();
        window->presentIfDue();
        t1 = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t2).count();
      }
      bare.present(flip ? 0x202020 : 0x404040);
      bareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    }
    state.counters["step_us"] = 1e6 * stepSeconds / static_cast<double>(state.iterations());
    state.counters["bare_us"] = 1e6 * bareSeconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = stepSeconds / bareSeconds;
    state.SetLabel(window->pathName());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(PresentAStep)
    ->ArgsProduct({{0, 1, 2}, {320, 960}})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace tmz
