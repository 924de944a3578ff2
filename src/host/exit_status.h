// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's exit statuses, one meaning each, for every way the program
// can end (the manual page lists them for players).

namespace tmz::exit_status {

inline constexpr int kDone = 0;      // END, the script ran out, or the window was closed
inline constexpr int kNoWindow = 1;  // no window can be opened
inline constexpr int kUsage = 2;     // a bad option, script, recording or data folder, an output over a data file
inline constexpr int kOutput = 3;    // a picture, screen dump, WAV file, recording or standard output cannot be written
inline constexpr int kDiffers = 4;   // a verified replay differs from its recording
inline constexpr int kFailure = 70;  // the program itself failed (EX_SOFTWARE of sysexits.h)
inline constexpr int kRunTimeError = 255;  // a run-time error of the game, after its report

// A stop signal ends the program as the shell reports a death by it.
constexpr int stoppedBy(int signal) { return 128 + signal; }

}  // namespace tmz::exit_status
