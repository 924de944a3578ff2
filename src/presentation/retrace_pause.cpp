// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/retrace_pause.h"

#include <algorithm>

#include "presentation/pc.h"

namespace tmz {

MachineTime retracePollsEnd(MachineTime start, int successes) {
  MachineTime t = start;
  auto left = static_cast<MachineTime>(std::max(successes, 0));
  while (left > 0) {
    const std::uint64_t frame = frameAt(t);
    const MachineTime retraceEnd = frameStart(frame) + kRetraceCycles;
    if (t < retraceEnd) {
      // Reads at t, t + P, ... before the bit drops all find it set.
      const MachineTime hits = (retraceEnd - t + kStatusPollCycles - 1) / kStatusPollCycles;
      if (hits >= left) return t + left * kStatusPollCycles;
      left -= hits;
      t += hits * kStatusPollCycles;
    } else {
      // Reads that find the bit clear, up to the first one in the next frame.
      const MachineTime next = frameStart(frame + 1);
      t += (next - t + kStatusPollCycles - 1) / kStatusPollCycles * kStatusPollCycles;
    }
  }
  return t;
}

void pauseOnRetracePolls(Pc& pc, int successes) {
  const MachineTime end = retracePollsEnd(pc.host.now(), successes);
  for (;;) {
    pollEvents(pc);
    if (pc.host.now() >= end) return;
    passUntilEvent(pc, end);
  }
}

}  // namespace tmz
