// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tmz {

void LatenessHistogram::record(double milliseconds) {
  // A negative lateness counts as 0, since casting a negative double to an unsigned type is
  // undefined.
  const double ms = std::max(0.0, milliseconds);
  // The cast drops the fraction: 2.37 ms gives 23.7 and so bucket 23, which covers 2.3 up to 2.4
  // ms; 250 ms would give 2500 and goes into bucket 999.
  const auto bucket = std::min(static_cast<std::size_t>(ms * kBucketsPerMillisecond), kBuckets - 1);
  ++buckets_[bucket];
  ++count_;
  maximum_ = std::max(maximum_, ms);
}

double LatenessHistogram::percentile(double fraction) const {
  if (count_ == 0) return 0;
  // Rounds up to a whole number of waits: 0.9 of 15 waits is 13.5, so the bucket that holds the
  // 14th is looked for.
  const auto wanted = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(count_)));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < kBuckets; ++i) {
    seen += buckets_[i];
    // At least one wait is wanted, or a fraction of 0 would stop at bucket 0 even when that is
    // empty.
    if (seen >= std::max<std::uint64_t>(wanted, 1)) {
      // The bucket's upper edge can lie above the largest lateness: a single wait of 2.37 ms has
      // the edge 2.4, and the minimum brings it back to 2.37.
      return std::min(maximum_, static_cast<double>(i + 1) / kBucketsPerMillisecond);
    }
  }
  return maximum_;
}

std::string describe(const FrameStats& s) {
  char line[512];
  std::string out;
  // A run of no length gives a rate of 0 instead of a division by zero.
  const double perSecond = s.seconds > 0 ? static_cast<double>(s.presented) / s.seconds : 0;
  std::snprintf(line, sizeof line, "frames presented: %llu in %.1f s (%.1f per second)\n",
                static_cast<unsigned long long>(s.presented), s.seconds, perSecond);
  out += line;
  std::snprintf(line, sizeof line, "frames drawn but never presented: %llu of %llu\n",
                static_cast<unsigned long long>(s.overtaken), static_cast<unsigned long long>(s.published));
  out += line;
  const LatenessHistogram& l = s.lateness;
  std::snprintf(line, sizeof line,
                "game thread wake-up lateness over %llu waits: median %.1f ms, 90 %% %.1f ms, 99 %% %.1f ms, "
                "at most %.1f ms\n",
                static_cast<unsigned long long>(l.count()), l.percentile(0.5), l.percentile(0.9), l.percentile(0.99),
                l.maximum());
  out += line;
  std::snprintf(line, sizeof line, "waits passed ahead of the real clock: %llu, caught up with it %llu times\n",
                static_cast<unsigned long long>(s.passedAhead), static_cast<unsigned long long>(s.catchUps));
  out += line;
  if (s.stalls > 0) {
    std::snprintf(line, sizeof line, "stalls held (the process stopped or the machine suspended): %llu, %.1f s\n",
                  static_cast<unsigned long long>(s.stalls), s.stalledSeconds);
    out += line;
  }
  // The field starts at -1, which leaves this line out until a time is set.
  if (s.firstFrameSeconds >= 0) {
    std::snprintf(line, sizeof line, "first frame presented %.0f ms after the program started\n",
                  s.firstFrameSeconds * 1000);
    out += line;
  }
  return out;
}

}  // namespace tmz
