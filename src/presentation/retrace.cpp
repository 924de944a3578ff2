// The vertical-retrace flag of the emulated display: up for a short window
// at the start of each of the 70 frames per second.
#include <algorithm>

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
    sleepUntil(pc, std::min(frameStart(frameAt(t)) + kRetraceCycles, nextTimerOccurrence(pc)));
  }
}

void waitForRetrace(Pc& pc) {
  for (;;) {
    pollEvents(pc);
    const MachineTime t = pc.host.now();
    if (inRetrace(t)) return;
    sleepUntil(pc, std::min(frameStart(frameAt(t) + 1), nextTimerOccurrence(pc)));
  }
}

}  // namespace tmz
