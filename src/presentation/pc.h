// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The emulated PC: everything the game's screens draw on, listen to and
// keep time by, on top of a host.
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "presentation/font.h"
#include "presentation/input.h"
#include "presentation/music.h"
#include "presentation/screen.h"
#include "presentation/text_files.h"

namespace tmz {

struct Pc {
  explicit Pc(Host& host, const Font& font = kPcFont);
  // Closes file channel 1; an output left unfinished (the window closed
  // half-way through a save) is discarded and the old file stays.
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Host& host;
  const Font& font;

  Picture display;  // the pixel plane and the DAC's palette
  TextState text;
  Pen pen;
  DacPorts dac;

  Keyboard keyboard;
  Clock clock;
  TimerEvent timer;
  std::uint32_t randomSeed = kRandomSeedAtStart;

  MusicState music;
  FileChannel file;

  std::vector<KeyPress> arrivedKeys;  // scratch for the host's key reports
};

// A poll point: takes the keys that arrived and runs the timer handler if
// an occurrence is queued. When neither is the case it returns at once:
// machine time moves only in waits, which bring the clock up to date. The
// timer is looked at first: a poll the host lets pass is counted as passed.
inline void pollEvents(Pc& pc) {
  if ((pc.timer.queued && !pc.timer.held) || pc.host.mustAskAtPoll()) pollEventsNow(pc);
}

}  // namespace tmz
