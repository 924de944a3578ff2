// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up level 9, which reads all 21 546 numbers of "Levels.dat" before
// it, against a bare pass of strtod over the same file in the same run
// (`ratio`, as min/median/max of the repetitions).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_statistics.h"
#include "game/game.h"
#include "host/headless/headless_host.h"
#include "host/script.h"
#include "play/play_entries.h"
#include "presentation/pc.h"
#include "presentation/screen.h"

namespace tmz {
namespace {

constexpr int kNumbersUpToLevelNine = 9 * 38 * 63;

// The anchor: read the file and convert its first numbers with strtod.
long bareStrtodPass(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  std::string bytes;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, got);
  std::fclose(f);
  long sum = 0;
  const char* p = bytes.c_str();
  for (int i = 0; i < kNumbersUpToLevelNine; ++i) {
    char* end = nullptr;
    sum += static_cast<long>(std::strtod(p, &end));
    if (end == p) break;
    p = end;
    while (*p == ' ' || *p == ',' || *p == '\r' || *p == '\n') ++p;
  }
  return sum;
}

void LevelNineSetUp(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(TMZ_GAME_DIR);
  HeadlessHost host(parseScript("wait 3600000\n", "bench"), 12 * 360000);
  auto pc = std::make_unique<Pc>(host);
  openScreen(*pc);
  auto game = std::make_unique<Game>(*pc);

  using Clock = std::chrono::steady_clock;
  Clock::duration setUp{}, anchor{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game->session.level = 8;  // startLevel goes on to the next one
    benchmark::DoNotOptimize(startLevel(*game));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(bareStrtodPass("Levels.dat"));
    const auto t2 = Clock::now();
    setUp += t1 - t0;
    anchor += t2 - t1;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["setup_ms"] = std::chrono::duration<double, std::milli>(setUp).count() / n;
  state.counters["strtod_ms"] = std::chrono::duration<double, std::milli>(anchor).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(setUp) / std::chrono::duration<double>(anchor);
  std::filesystem::current_path(previous);
}
BENCHMARK(LevelNineSetUp)->Unit(benchmark::kMillisecond)->Apply(withMinMedianMax);

}  // namespace
}  // namespace tmz
