// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recording a run: a header with everything the run's outcome depends on
// from outside (the files it starts with, the time of day, the settings),
// then each key and each step of the game as the run comes to it.
#include <ostream>
#include <string>

#include "host/files.h"
#include "host/host.h"
#include "program/recording_file.h"
#include "program/traced_run.h"

namespace tmz {

// The header for a run on `files`. Throws std::runtime_error when
// "Levels.dat" or "High.dat" is there but cannot be read.
RecordingHeader recordingHeader(Files& files, const std::string& hostName, Hundredths startTimeOfDay);

// Runs the game on `host`, writing its recording to `out` line by line and
// flushing each, so a run cut off leaves the keys it had. `watch`, when
// set, sees the entry points. Recording changes nothing the game sees.
TracedRun recordGame(Host& host, Files& files, const std::string& hostName, std::ostream& out,
                     const EntryObserver& watch = {});

}  // namespace tmz
