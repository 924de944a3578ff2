#pragma once
// The SDL host: a resizable window showing the 320 x 200 picture sharply at
// 4:3, the keyboard, and the speaker on the sound device.
#include <functional>
#include <optional>
#include <vector>

#include "host/host.h"
#include "host/script.h"

namespace tmz {

struct SdlHostOptions {
  std::vector<ScriptAction> script;          // empty: no script
  bool mute = false;                         // open no sound device
  std::optional<Hundredths> startTimeOfDay;  // default: the system clock
  Files* files = nullptr;                    // default: the current folder's
};

// Opens the window and runs `game` on a thread of its own against the SDL
// host, while this thread shows the pictures and reads the keyboard.
// Returns what `game` returns; when the window is closed, the game's next
// call into the host throws HostExit. When no display can be opened, says
// so in one sentence on standard error and returns 1.
int runWithSdlHost(SdlHostOptions options, const std::function<int(Host&)>& game);

}  // namespace tmz
