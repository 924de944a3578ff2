// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SDL host: a resizable window showing the 320 x 200 picture sharply at
// 4:3, the keyboard, gamepads, and the speaker on the sound device.
//
// The window's own comforts never reach the game: its keys (Alt+Enter and
// F11 for the full screen, Shift+F11 for the scaling, F12 and Print Screen
// for a screenshot) put nothing into the keyboard buffer, and while the
// window is in the background or minimised the whole machine is paused:
// machine time stands still, the speaker is silent, and the game runs on
// from the same cycle when the window is back.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/window_layout.h"
#include "host/sdl/window_settings.h"

namespace tmz {

struct SdlHostOptions {
  std::vector<ScriptAction> script;          // empty: no script
  bool mute = false;                         // open no sound device
  std::optional<Hundredths> startTimeOfDay;  // default: the system clock
  Files* files = nullptr;                    // default: the current folder's
  int scale = 0;                             // the window in multiples of 320 x 240; 0: fit the desktop, up to 3
  bool fullscreen = false;                   // start on the whole screen
  Scaling scaling = Scaling::Aspect;         // how the picture fills the window
  bool focusPause = true;                    // pause the machine while the window is in the background
  std::string pictureFolder = ".";           // where screenshots go
  // The kept settings: the window's size (when `scale` is 0), the volume,
  // mute and the key map; fullscreen and scaling above are the run's own.
  WindowSettings settings;
  // What the paused window shows over the dimmed picture while it waits
  // for a key: per picture pixel, 1 for the text, 2 for the box behind it,
  // 0 for the picture (empty: the title alone says so).
  std::vector<std::uint8_t> promptMask;
  // Given the settings as the window leaves them, at its end.
  std::function<void(const WindowSettings&)> keepSettings;
  // Why the best result is not kept, once the files know (any thread may
  // ask); empty while it is.
  std::function<std::string()> recordNotKept;
  WindowIcon icon;     // empty: the desktop's own
  bool stats = false;  // print the frame-pacing figures at the end
  std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();
};

// Starts SDL's video on a real display ahead of runWithSdlHost, which then
// uses it (or tells why there is none). Called before the program starts
// any thread of its own, SDL sets its X11 side up (the keyboard's compose
// table above all, read and built piece by piece) while the C library's
// streams and allocator still skip their locks, as they do only in a
// process that has never had a second thread.
void startSdlVideo();

// Opens the window and runs `game` on a thread of its own against the SDL
// host, while this thread shows the pictures and reads the keyboard.
// Returns what `game` returns; when the window is closed, the game's next
// call into the host throws HostExit. When no display can be opened, says
// so in one sentence on standard error and returns 1.
//
// With TMZ_PRESENT_LOG set to a file name, every picture handed to the
// display is logged there with its time and the parts redrawn, for the
// key-to-picture benchmark.
int runWithSdlHost(SdlHostOptions options, const std::function<int(Host&)>& game);

}  // namespace tmz
