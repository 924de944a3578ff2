// SPDX-License-Identifier: GPL-3.0-or-later
// The turtle interpreter on the texts the game draws most: the worm's head
// bead (once per movement step) and the title logo.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/script.h"
#include "presentation/pc.h"
#include "presentation/turtle.h"
#include "shell/title_logo.h"

namespace tmz {
namespace {

struct BenchPc {
  HeadlessHost host{parseScript("wait 100000\n", "bench"), 0};
  std::unique_ptr<Pc> pc = std::make_unique<Pc>(host);
  BenchPc() { openScreen(*pc); }
};

// The head bead at the start cell (20, 40) in colour 32.
constexpr const char* kBeadText = "bm 20, 40c 32br1r2br1bd1d2bd1bl1l2bl1bu1u2bd1br1p 32, 32";

void HeadBead(benchmark::State& state) {
  BenchPc b;
  const std::string text = kBeadText;
  for (auto _ : state) {
    fillBox(*b.pc, 20, 40, 24, 44, 0);  // the cell is erased before each bead
    drawCommands(*b.pc, text);
    benchmark::DoNotOptimize(b.pc->display.pixels.data());
  }
}
BENCHMARK(HeadBead);

void TitleLogo(benchmark::State& state) {
  BenchPc b;
  const std::string text = titleLogoCommands();
  for (auto _ : state) {
    drawCommands(*b.pc, text);
    benchmark::DoNotOptimize(b.pc->display.pixels.data());
  }
}
BENCHMARK(TitleLogo);

}  // namespace
}  // namespace tmz
