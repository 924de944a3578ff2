// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a recorded run's outcome depends on at run time, as the hosts that
// record and replay it see it: each key with the host call that handed it
// to the emulated keyboard, and where the run ended.
//
// A key is pinned by the machine time and by the count of key-taking host
// calls (waitUntil, passUntil and takeKeys, "polls"): several calls can share one
// machine time, and a key handed over one poll early can change the game.
#include <cstdint>

#include "host/host.h"

namespace tmz {

struct RecordedKey {
  std::uint64_t poll = 0;  // the key-taking call, counted from 1, that handed it over
  MachineTime cycle = 0;   // the machine time when that call returned
  KeyPress key;
  int line = 0;  // where a recording file holds it, for messages; 0 if none
};

// Where a run stands in its conversation with the host: the key-taking
// calls completed, the host calls of any kind made since the last of them,
// and the last machine time the game was told.
struct RunPosition {
  std::uint64_t polls = 0;
  std::uint64_t callsSincePoll = 0;
  MachineTime cycle = 0;
};

// How a run ended: at `at`, either by itself or because the host ended it
// (the window closed, the script ran out) in call `at.callsSincePoll` after
// poll `at.polls`.
struct RecordedEnd {
  RunPosition at;
  bool hostExit = false;
};

// The most machine time a recorded run may take: one day. The game tells
// time only as a time of day (seconds since midnight, from a start time
// within one day), so a run is a stretch of one day at most; this is what
// keeps a replay of any recording, however it was made or altered, finite.
// A recording whose end lies later is refused before it is replayed, and
// a replay never goes on past its recorded end.
inline constexpr MachineTime kLongestRecordedRun = MachineTime{24} * 60 * 60 * kInputClockHz;

// Whether a recorded end lies within the longest run.
constexpr bool withinLongestRun(const RecordedEnd& end) { return end.at.cycle <= kLongestRecordedRun; }

}  // namespace tmz
