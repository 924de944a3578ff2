// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/recording_host.h"

#include <algorithm>

namespace tmz {

void RecordingHost::poll(MachineTime deadline, PollCall call, std::vector<KeyPress>& keys) {
  const std::size_t before = keys.size();
  if (call != PollCall::Look) {
    // A recorded run lasts at most kLongestRecordedRun: a wait that would go
    // past it ends the run there, as a closed window does, in this very
    // call, so every recording made is one that replays.
    const MachineTime until = std::min(deadline, kLongestRecordedRun);
    if (call == PollCall::Wait) {
      inner().waitUntil(until, keys);
    } else {
      inner().passUntil(until, keys);
    }
    if (deadline > kLongestRecordedRun && keys.size() == before && inner().now() >= kLongestRecordedRun) {
      throw HostExit{HostExit::Reason::ScriptEnded};
    }
  } else {
    inner().takeKeys(keys);
  }
  MachineTime returnedAt = position_.cycle;
  bool closed = false;
  try {
    returnedAt = inner().now();
  } catch (const HostExit&) {
    // The window closed as the call returned. The game's next call ends the
    // run before these keys can do anything, so they are left out, and a
    // replay ends at that call just the same.
    closed = true;
  }
  pollEnded(returnedAt);
  if (closed) return;
  for (std::size_t i = before; i < keys.size(); ++i) noted_({position_.polls, position_.cycle, keys[i], 0});
}

}  // namespace tmz
