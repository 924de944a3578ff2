// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the hosts that follow a run call by call (recording, replay):
// every call goes on to the inner host, and the run's position counts the
// key-taking calls ("polls") and the calls since the last of them. Such a
// host is asked at every poll point, since a poll it does not see would
// shift every later key.
#include <vector>

#include "host/host.h"
#include "host/recorded_input.h"

namespace tmz {

class PollCountingHost : public ForwardingHost {
 public:
  explicit PollCountingHost(Host& inner) : ForwardingHost(inner, KeysWaiting::AskEveryPoll) {}

  MachineTime now() override {
    beginCall(false);
    position_.cycle = inner().now();
    return position_.cycle;
  }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    beginCall(true);
    poll(deadline, true, keys);
  }
  void takeKeys(std::vector<KeyPress>& keys) override {
    beginCall(true);
    poll(0, false, keys);
  }
  void attachPicture(const Picture& picture) override {
    beginCall(false);
    inner().attachPicture(picture);
  }
  Hundredths startTimeOfDay() override {
    beginCall(false);
    return inner().startTimeOfDay();
  }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override {
    beginCall(false);
    inner().setSpeaker(at, divisor);
  }
  Files& files() override {
    beginCall(false);
    return inner().files();
  }
  void writeErrorLine(std::string_view line) override {
    beginCall(false);
    inner().writeErrorLine(line);
  }

  const RunPosition& position() const { return position_; }

 protected:
  // Called first in every call; `takesKeys` for waitUntil and takeKeys.
  virtual void beginCall(bool takesKeys) = 0;
  // The key-taking call itself: a wait until `deadline` when `waits`, else
  // a look for keys without waiting.
  virtual void poll(MachineTime deadline, bool waits, std::vector<KeyPress>& keys) = 0;

  // A key-taking call returns at machine time `t`.
  void pollEnded(MachineTime t) {
    ++position_.polls;
    position_.callsSincePoll = 0;
    position_.cycle = t;
  }

  RunPosition position_;
};

}  // namespace tmz
