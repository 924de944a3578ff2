// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering one second of speaker sound, in audio-callback-sized blocks.
// The audio callback renders, so the counter "allocations" must stay 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "allocation_count.h"
#include "host/speaker_synth.h"

namespace {

using tmz::kInputClockHz;
using tmz::MachineTime;

// One second of a tune: a note every 50 ms, each ending in a short silence,
// up to C6, the highest the game plays.
void announceTune(tmz::SpeakerSynth& synth, MachineTime origin) {
  constexpr std::uint32_t kDivisors[] = {4561, 3044, 2280, 1140, 570, 285, 1809, 1355};
  constexpr MachineTime kNote = kInputClockHz / 20;
  for (int i = 0; i < 20; ++i) {
    const MachineTime at = origin + static_cast<MachineTime>(i) * kNote;
    synth.change(at, kDivisors[i % 8]);
    synth.change(at + kNote * 7 / 8, 18);
  }
}

void renderOneSecond(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const auto block = static_cast<std::size_t>(state.range(1));
  tmz::SpeakerSynth synth(rate);
  std::vector<std::int16_t> out(block);
  MachineTime origin = 0;
  const std::uint64_t allocationsBefore = allocationCount();
  for (auto _ : state) {
    announceTune(synth, origin);
    for (std::size_t done = 0; done < static_cast<std::size_t>(rate); done += block) {
      synth.render(out.data(), block);
      benchmark::DoNotOptimize(out.data());
    }
    origin += kInputClockHz;
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocationCount() - allocationsBefore),
                                                     benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * rate);
}
BENCHMARK(renderOneSecond)->Args({44100, 441})->Args({48000, 512})->Unit(benchmark::kMicrosecond);

}  // namespace
