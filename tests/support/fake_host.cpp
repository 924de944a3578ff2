// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_host.h"

#include <algorithm>
#include <limits>

namespace tmz::test {

// Wraps the headless host so that tests can steer time and see the speaker. Calls pass to the
// inner host, while keys that arrive as time is passed outside the game's waits are held until its
// next wait or key request.
FakeHost::FakeHost(const FakeHostSetup& setup)
    : script_(parseScript(setup.script, "test script")),
      inner_(setup.files ? HeadlessHost(script_, setup.startTimeOfDay, *setup.files)
                         : HeadlessHost(script_, setup.startTimeOfDay)),
      lateness_(setup.lateness) {
  passTo(setup.startAt);
}

MachineTime FakeHost::now() { return inner_.now(); }

void FakeHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  // Held keys end the wait at once, before the lateness or the inner host's wait comes in.
  if (!arrived_.empty()) {
    takeKeys(keys);
    return;
  }
  // Capped so that the sum cannot pass the largest MachineTime.
  const MachineTime late = std::min(lateness_, std::numeric_limits<MachineTime>::max() - deadline);
  inner_.waitUntil(deadline + late, keys);
}

void FakeHost::takeKeys(std::vector<KeyPress>& keys) {
  keys.insert(keys.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
  inner_.takeKeys(keys);
}

void FakeHost::attachPicture(const Picture& picture) { inner_.attachPicture(picture); }

Hundredths FakeHost::startTimeOfDay() { return inner_.startTimeOfDay(); }

void FakeHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  // With changes at 100 and 200, one at 150 drops the 200 from speaker_; announced_ keeps all
  // three.
  announced_.push_back({at, divisor});
  while (!speaker_.empty() && speaker_.back().at >= at) speaker_.pop_back();
  speaker_.push_back({at, divisor});
  inner_.setSpeaker(at, divisor);
}

Files& FakeHost::files() { return inner_.files(); }

void FakeHost::writeErrorLine(std::string_view line) { inner_.writeErrorLine(line); }

void FakeHost::advance(MachineTime cycles) { passTo(now() + cycles); }

void FakeHost::passTo(MachineTime t) {
  while (now() < t) inner_.waitUntil(t, arrived_);
}

}  // namespace tmz::test
