// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replaying a recording: the same keys at the same host calls and machine
// times, the same start time and files, so the same game; each step it
// takes is checked against the recording's.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"
#include "host/host.h"
#include "host/memory_files.h"
#include "program/recording_file.h"
#include "program/traced_run.h"

namespace tmz {

// A recording that does not fit the files it would be replayed on.
struct ReplayRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The files a replay runs on, in memory: "Levels.dat" read from `real`,
// which must be the one recorded, and "High.dat" as the recording began
// with it. The player's own "High.dat" is never read or written. Throws
// ReplayRefused, naming the file.
MemoryFiles replayFiles(const Recording& recording, Files& real, std::string_view source);

struct ReplayOutcome {
  TracedRun run;
  std::string difference;            // where the replay first differs from the recording; empty when nowhere
  bool stopped = false;              // the player stopped it
  bool stoppedAtDifference = false;  // it ended at the first line that differs
  bool matches() const { return difference.empty() && !stopped && !signalled(); }
  // A stop signal ended it.
  bool signalled() const { return run.hostExit && run.hostExit->reason == HostExit::Reason::Signal; }
};

// Replays the recording over `inner`, whose files are those of replayFiles.
// `watch`, when set, sees the entry points. With `stopAtDifference` the
// replay ends at the first line that differs from the recording.
ReplayOutcome replayGame(Host& inner, const Recording& recording, std::string_view source,
                         const EntryObserver& watch = {}, bool stopAtDifference = false);

// What a replay prints at its end: how it ended, the score, the lives, the
// final screen's digest and whether it matches the recording.
std::string replayReport(const ReplayOutcome& outcome, const Recording& recording, std::string_view source);

}  // namespace tmz
