// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frame-pacing figures of a window run, for --stats: how many pictures the
// display showed, how many the game drew that the display never showed, and
// how late the game thread woke from its waits. They tell a slow machine
// (late wake-ups, pictures overtaken) from a slow game.
#include <array>
#include <cstdint>
#include <string>

namespace tmz {

// Wake-up lateness in steps of 0.1 ms up to 100 ms; later ones count in the
// last bucket. Fixed size, so recording never allocates.
class LatenessHistogram {
 public:
  static constexpr int kBucketsPerMillisecond = 10;
  static constexpr std::size_t kBuckets = 1000;

  void record(double milliseconds);
  std::uint64_t count() const { return count_; }
  // The lateness that `fraction` (0..1) of the waits did not exceed, to the
  // bucket's upper edge.
  double percentile(double fraction) const;
  double maximum() const { return maximum_; }

 private:
  std::array<std::uint64_t, kBuckets> buckets_{};
  std::uint64_t count_ = 0;
  double maximum_ = 0;
};

struct FrameStats {
  std::uint64_t published = 0;    // pictures handed to the display thread
  std::uint64_t overtaken = 0;    // of those, replaced by a newer one before it was presented
  std::uint64_t presented = 0;    // frames presented
  double seconds = 0;             // real time of the run
  double firstFrameSeconds = -1;  // from program start to the game's first frame presented
  LatenessHistogram lateness;
  std::uint64_t passedAhead = 0;  // waits passed at once, ahead of the real clock
  std::uint64_t catchUps = 0;     // sleeps until the real clock caught up with them
  std::uint64_t stalls = 0;       // wake-ups so late that machine time was held across them
  double stalledSeconds = 0;      // the real time held so
};

// The figures as a few lines of text.
std::string describe(const FrameStats& stats);

}  // namespace tmz
