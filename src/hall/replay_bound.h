// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The longest recording the hall replays, in machine time: a whole game of
// nine levels at the slowest speed, with time at the screens around it, and
// a margin. Any replay is bounded by the longest recorded run (a day); the
// hall, which replays what strangers send, takes far less. A recording that
// ends later is refused before it is replayed.
#include "host/machine_time.h"
#include "host/recorded_input.h"

namespace tmz {

inline constexpr MachineTime kLongestVerifiedRun = 40 * 60 * kInputClockHz;
static_assert(kLongestVerifiedRun <= kLongestRecordedRun);

}  // namespace tmz
