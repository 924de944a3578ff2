// SPDX-License-Identifier: GPL-3.0-or-later
// The vertical-retrace flag of the emulated display: up for a short window
// at the start of each of the 70 frames per second.
#include "presentation/pc.h"
#include "presentation/screen.h"

namespace tmz {
namespace {

bool inRetrace(MachineTime t) { return t - frameStart(frameAt(t)) < kRetraceCycles; }

}  // namespace

bool retraceInProgress(Pc& pc) { return inRetrace(pc.host.now()); }

void waitWhileRetrace(Pc& pc) {
  for (;;) {
    pollEvents(pc);
    const MachineTime t = pc.host.now();
    if (!inRetrace(t)) return;
    passUntilEvent(pc, frameStart(frameAt(t)) + kRetraceCycles);
  }
}

void waitForRetrace(Pc& pc) {
  MachineTime nextFrame = kNever;
  for (;;) {
    pollEvents(pc);
    const MachineTime t = pc.host.now();
    // A retrace that began while the game slept has been seen, however late
    // a real clock woke it: the flag's window is shorter than a wake-up.
    if (inRetrace(t) || t >= nextFrame) return;
    nextFrame = frameStart(frameAt(t) + 1);
    passUntilEvent(pc, nextFrame);
  }
}

}  // namespace tmz
