// SPDX-License-Identifier: GPL-3.0-or-later
// Headless runs at speed 8: a minute of play on level 1, and a long game
// through all nine levels. Each reports how many times faster than real
// time the game ran (machine time over wall time): scripted tests, the soak
// and replays all pay this rate. The anchor, timed side by side with each
// run: a bare loop of as many poll points as the run passed, each the
// least a poll point costs (a look at the keys-waiting flag); `ratio` is
// the run's wall time over the anchor's, as min/median/max of the
// repetitions.
//
// The worm goes round the largest ring of open cells that starts at its
// start cell, so it neither crashes nor reverses; "+" moves on to the next
// level after each level's share of the script.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_statistics.h"
#include "host/headless/headless_host.h"
#include "host/recording_host.h"
#include "host/script.h"
#include "presentation/pc.h"
#include "shell/run_game.h"

namespace tmz {
namespace {

constexpr int kStartColumn = 4, kStartRow = 8;

struct Ring {
  int right = 0, bottom = 0;  // the far corner; the near one is the start cell
};

std::vector<std::string> levelRows(int level) {
  std::ifstream in(std::string(TMZ_SOURCE_DIR) + "/data/levels/level" + std::to_string(level) + ".txt");
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line) && rows.size() < 38;) rows.push_back(line);
  return rows;
}

// The open ring from the start cell with the most cells.
Ring largestRing(const std::vector<std::string>& rows) {
  auto open = [&](int column, int row) {
    return row >= 1 && row <= static_cast<int>(rows.size()) && column >= 1 &&
           column <= static_cast<int>(rows[static_cast<std::size_t>(row - 1)].size()) &&
           rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] != '#';
  };
  Ring best;
  int bestCells = 0;
  for (int right = kStartColumn + 1; open(right, kStartRow); ++right) {
    for (int bottom = kStartRow + 1; open(kStartColumn, bottom) && open(right, bottom); ++bottom) {
      bool closed = true;
      for (int c = kStartColumn; c <= right && closed; ++c) closed = open(c, bottom);
      for (int r = kStartRow; r <= bottom && closed; ++r) closed = open(right, r);
      const int cells = 2 * (right - kStartColumn + bottom - kStartRow);
      if (closed && cells > bestCells) {
        best = {right, bottom};
        bestCells = cells;
      }
    }
  }
  return best;
}

// A script that sets speed 8, starts a game and goes round each level's
// ring for `secondsPerLevel` of machine time, then presses "+".
std::string gameScript(int levels, int secondsPerLevel) {
  std::ostringstream script;
  script << "key down enter right right right esc\nwait 100\nkey up enter\n";
  MachineTime playStart = millisecondsToCycles(100);  // the script's "wait 100"
  std::uint64_t scriptMs = 100;
  auto keyAt = [&](MachineTime t, const char* key) {
    // A whole millisecond that a script can name, just after t.
    const std::uint64_t ms = t / kInputClockHz * 1000 + (t % kInputClockHz) * 1000 / kInputClockHz + 2;
    script << "wait " << ms - scriptMs << "\nkey " << key << "\n";
    scriptMs = ms;
  };
  for (int level = 1; level <= levels; ++level) {
    const Ring ring = largestRing(levelRows(level));
    const int across = ring.right - kStartColumn, down = ring.bottom - kStartRow;
    // Step 1 reads its key at the start; every later one at a frame start.
    const std::uint64_t firstFrame = frameAt(playStart);
    auto stepRead = [&](std::uint64_t step) { return step == 1 ? playStart : frameStart(firstFrame + step - 1); };
    const std::uint64_t steps = static_cast<std::uint64_t>(secondsPerLevel) * kFramesPerSecond;
    const char* turns[] = {"right", "down", "left", "up"};
    const int legs[] = {across, down, across, down};
    std::uint64_t step = 2;
    for (int leg = 0; step < steps; leg = (leg + 1) % 4) {
      keyAt(stepRead(step - 1), turns[leg]);  // read by `step`
      step += static_cast<std::uint64_t>(legs[leg]);
    }
    keyAt(stepRead(steps), "+");
    playStart = stepRead(steps + 1);  // the next level is set up in no machine time
  }
  // After the last level: the name for the best result, then the end.
  script << "wait 3000\ntype BENCH\nkey enter\nwait 3000\n";
  return script.str();
}

struct GameFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "tamazkaze_bench_game";
  std::filesystem::path previous = std::filesystem::current_path();
  GameFolder() {
    std::filesystem::create_directories(path);
    for (const char* name : {"Levels.dat", "High.dat"}) {
      std::filesystem::copy_file(std::filesystem::path(TMZ_GAME_DIR) / name, path / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::current_path(path);
  }
  ~GameFolder() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
};

// Runs the game on `host` until it ends.
void runOn(Host& host) {
  auto pc = std::make_unique<Pc>(host);
  try {
    runGame(*pc);
  } catch (const HostExit&) {
  }
}

// Runs the script and returns the machine time it reached.
MachineTime runScript(const std::string& script) {
  HeadlessHost host(parseScript(script, "bench"), 12 * 360000);
  runOn(host);
  return host.now();
}

// The poll points the script's run passes, counted as a recording counts
// them.
std::uint64_t pollsOf(const std::string& script) {
  HeadlessHost host(parseScript(script, "bench"), 12 * 360000);
  RecordingHost counter(host, [](const RecordedKey&) {});
  runOn(counter);
  return counter.position().polls;
}

// The anchor: `polls` poll points that each find nothing to do.
std::uint64_t barePolls(std::uint64_t polls, const std::atomic<bool>& keysWaiting) {
  std::uint64_t asked = 0;
  for (std::uint64_t i = 0; i < polls; ++i) {
    if (keysWaiting.load(std::memory_order_relaxed)) ++asked;
    benchmark::ClobberMemory();
  }
  return asked;
}

void runAndReport(benchmark::State& state, const std::string& script) {
  GameFolder folder;
  const std::uint64_t polls = pollsOf(script);
  const std::atomic<bool> keysWaiting{false};
  using Clock = std::chrono::steady_clock;
  double machineSeconds = 0, wallSeconds = 0, anchorSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    machineSeconds += cyclesToSeconds(runScript(script));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(barePolls(polls, keysWaiting));
    const auto t2 = Clock::now();
    wallSeconds += std::chrono::duration<double>(t1 - t0).count();
    anchorSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["machine_s"] = machineSeconds / n;
  state.counters["x_real_time"] = machineSeconds / wallSeconds;
  state.counters["polls"] = static_cast<double>(polls);
  state.counters["game_ms"] = 1e3 * wallSeconds / n;
  state.counters["bare_polls_ms"] = 1e3 * anchorSeconds / n;
  state.counters["ratio"] = wallSeconds / anchorSeconds;
}

void HeadlessPlayMinute(benchmark::State& state) { runAndReport(state, gameScript(1, 60)); }
BENCHMARK(HeadlessPlayMinute)->Unit(benchmark::kMillisecond)->Apply(withMinMedianMax);

void HeadlessGameNineLevels(benchmark::State& state) { runAndReport(state, gameScript(9, 60)); }
BENCHMARK(HeadlessGameNineLevels)->Unit(benchmark::kMillisecond)->Apply(withMinMedianMax);

}  // namespace
}  // namespace tmz
