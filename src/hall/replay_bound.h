#pragma once
// The longest recording the hall replays, in machine time: a whole game of
// nine levels at the slowest speed, with time at the screens around it, and
// a margin. A recording that ends later is refused before it is replayed.
#include "host/machine_time.h"

namespace tmz {

inline constexpr MachineTime kLongestVerifiedRun = 40 * 60 * kInputClockHz;

}  // namespace tmz
