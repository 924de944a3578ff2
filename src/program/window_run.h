// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run of the game in a window. The window's code (SDL and the libraries
// it brings) is a module of its own, loaded only when a window opens, so a
// headless run starts without it.
#include <functional>
#include <string>

#include "host/host.h"
#include "host/sdl/sdl_host.h"

namespace tmz {

struct WindowRun {
  SdlHostOptions options;          // the picture folder is chosen from dataFolder
  std::string dataFolder;          // where "High.dat" is: screenshots go there without a pictures folder
  std::function<int(Host&)> game;  // the game, on the window's host
  // What the command line chose itself, over the kept settings.
  bool fullscreenGiven = false, scalingGiven = false;
  std::string keyMapPath = {};  // a key map to try for this run
};

// The window module's entry points, by these names: the start of the
// display, to be made before the program starts a thread of its own, and
// the run (which tells when there is no display).
inline constexpr const char* kVideoEntry = "tmz_start_video";
using VideoEntry = void (*)();
inline constexpr const char* kWindowEntry = "tmz_run_window";
using WindowEntry = int (*)(WindowRun* run);

// The window module, loaded (it stays loaded: SDL keeps threads and
// handlers of its own).
class WindowModule {
 public:
  WindowModule();
  WindowModule(const WindowModule&) = delete;
  WindowModule& operator=(const WindowModule&) = delete;

  // Starts the display (nothing when the module did not load).
  void startVideo() const;
  // The entry point, or nullptr and the reason in `error`.
  WindowEntry entry(std::string& error) const;

 private:
  VideoEntry video_ = nullptr;
  WindowEntry entry_ = nullptr;
  std::string error_;
};

// Runs the game in the window module. Returns the game's status, or says
// in one line on standard error why no window opens and returns
// exit_status::kNoWindow.
int runInWindow(WindowRun& run, const WindowModule& module);

}  // namespace tmz
