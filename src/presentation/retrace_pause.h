// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The credits screen's pause: a loop that reads the display's status port
// until the retrace bit is set, a fixed number of times over.
#include "host/machine_time.h"

namespace tmz {

struct Pc;

// One read of the status port, with the loop around it, takes this much
// machine time: about 5 microseconds, an I/O read on the ISA bus and a few
// instructions. The retrace bit is up for kRetraceCycles at the start of
// each frame, so 12 or 13 reads fall into one retrace and all succeed;
// 1000 successful reads then take 77 to 84 frames, about 1.1 to 1.2 s.
inline constexpr MachineTime kStatusPollCycles = 6;

// The machine time at which `successes` reads that each found the bit set
// have been made, reading from `start` on.
MachineTime retracePollsEnd(MachineTime start, int successes);

// Sleeps until that time (no busy waiting); keys pressed meanwhile go into
// the keyboard buffer.
void pauseOnRetracePolls(Pc& pc, int successes);

}  // namespace tmz
