// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recorded games in the page: every run the player plays is recorded in
// the format of the native program (host "web"), and a recording given to
// the page replays there, exactly as --replay does in the window.
#include <string>

#include "host/files.h"
#include "host/web/browser.h"
#include "host/web/web_host.h"

namespace tmz {

// Plays the game on `host` over `files`, recording it. After each game (the
// title again, after START) the recording so far goes to the page, closed as
// if the page had ended the run at that wait, so that it replays to there;
// the whole recording goes too when the run ends. Returns the exit status.
int playRecorded(WebHost& host, Files& files);

// Replays the recording in the file `path`, with "Levels.dat" from `real`:
// at real speed, Esc stopping it, or on virtual time as fast as it goes.
// The page is told how it ended and whether it matches the recording.
// Returns 0 when it matches, exit_status::kDiffers when not, kUsage when
// the recording cannot be replayed.
int replayInPage(Browser& browser, Files& real, const std::string& path, WebHost::Timing timing);

}  // namespace tmz
