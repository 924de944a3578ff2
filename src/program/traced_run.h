// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run of the whole game whose course is written down as recording lines:
// each entry point taken, each game begun, each level completed with its
// screen, and at last the end with what the run came to. Recording and
// replaying both run the game this way, so a replay can be checked line by
// line against its recording.
#include <functional>
#include <string>

#include "host/files.h"
#include "host/host.h"
#include "host/poll_counting_host.h"
#include "host/recorded_input.h"
#include "program/recording_file.h"
#include "shell/run_game.h"

namespace tmz {

using LineOut = std::function<void(const std::string& line)>;

struct TracedRun {
  int status = 0;  // the program's exit status: 0 also when the host ended the run
  RecordedEnd end;
  RecordedResult result;
  std::optional<HostExit> hostExit;  // why the host ended the run, when it did
};

// Runs the game from start-up on `host` (a RecordingHost or a ReplayHost,
// which keeps the run's position), giving `out` each line as the run comes
// to it. `files` are the run's files, read once more at the
// end for "High.dat". `watch`, when set, sees each entry point too.
TracedRun runTraced(PollCountingHost& host, Files& files, const LineOut& out, const EntryObserver& watch = {});

// The bytes of a file, or none when it does not exist. Throws FileFailure.
std::optional<std::string> readWholeFile(Files& files, const std::string& name);

}  // namespace tmz
