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
  for (int dy = 0; dy < 5; ++dy)
    for (int dx = 0; dx < 5; ++dx) p.pixels[static_cast<std::size_t>((y + dy) * kScreenWidth + x + dx)] = v;
}

void FindChangesOfAStep(benchmark::State& state) {
  const Picture before = fieldPicture();
  Picture after = before;
  drawCell(after, 100, 60, 40);
  drawCell(after, 250, 150, 0);
  std::vector<PictureRect> found;
  for (auto _ : state) {
    findChanges(before, after, found);
    benchmark::DoNotOptimize(found.data());
  }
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

// One worm step shown in a real window: argument 0 the way (0 the window's
// own pixels, 1 SDL's opengl renderer, 2 SDL's software renderer), 1 the
// window's width (a whole multiple of 320 x 240).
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
    for (int i = 0; i < 10; ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
    Picture a = fieldPicture(), b = a;
    drawCell(b, 100, 60, 40);
    drawCell(b, 250, 150, 0);
    window->present(a);
    bool flip = false;
    for (auto _ : state) {
      window->present(flip ? a : b);
      flip = !flip;
    }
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
