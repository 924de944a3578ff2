// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Repetitions reported as min, median and max, counters (the ratios to the
// anchors) included: a noisy machine shows in the spread, not in one figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace tmz {

inline void withMinMedianMax(benchmark::internal::Benchmark* b) {
  b->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

}  // namespace tmz
