// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's options.
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace tmz {

struct CommandLine {
  bool headless = false;
  std::string dataDir;  // a game folder to use; empty: the usual places
  bool printPaths = false;
  std::string scriptPath;  // "-" is standard input
  Hundredths startTime = 12 * 360000;
  bool startTimeGiven = false;
  std::string wavPath;
  bool mute = false;
  std::string recordPath;  // write a recording of the run there
  std::string replayPath;  // play that recording back
  bool verify = false;     // a replay that differs from its recording fails
  bool stats = false;      // the window's frame-pacing figures at the end
  bool help = false;
  bool version = false;
  // The window's comforts.
  bool fullscreen = false;
  int scale = 0;  // 0: fit the desktop
  bool integerScale = false;
  bool squarePixels = false;
  bool focusPause = true;
  std::string keyMapPath;  // a key map to try for this run; empty: the kept one
};

struct CommandLineError {
  std::string message;
};

// Throws CommandLineError naming the bad option.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// "HH:MM:SS.hh" or "HH:MM:SS", two digits each, as hundredths of the day.
std::optional<Hundredths> parseTimeOfDay(const std::string& text);

// The whole --help text: the options, the script lines, the files and the
// keys.
std::string usageText();

// The one line a bad command line gets on standard error: what is wrong,
// and where to look.
std::string usageErrorText(const CommandLineError& error);

}  // namespace tmz
