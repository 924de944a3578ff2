// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the hosts that follow a run call by call (recording, replay):
// every call goes on to the inner host, and the run's position counts the
// key-taking calls ("polls") and the calls since the last of them. A poll
// this host does not see would shift every later key, so poll points that
// find no key waiting pass without calling it only as far as it allows
// (quietPollsAhead), and it counts them at its next call.
#include <vector>

#include "host/host.h"
#include "host/recorded_input.h"

namespace tmz {

// What a key-taking call does besides taking keys.
enum class PollCall {
  Look,  // takeKeys: no time passes
  Wait,  // waitUntil: a key press ends it
  Pass,  // passUntil: no key press ends it
};

class PollCountingHost : public ForwardingHost {
 public:
  explicit PollCountingHost(Host& inner) : ForwardingHost(inner, KeysWaiting::FromInner) { allowQuietPolls(0); }

  // The run's position now, the polls that passed quietly included.
  RunPosition position() const {
    RunPosition p = position_;
    if (const std::uint64_t passed = quietAllowed_ - quietPollsLeft(); passed > 0) {
      p.polls += passed;
      p.callsSincePoll = 0;
    }
    return p;
  }

 protected:
  // A key-taking call returns at machine time `t`.
  void pollEnded(MachineTime t) {
    ++position_.polls;
    position_.callsSincePoll = 0;
    position_.cycle = t;
  }
  // No poll passes quietly from here on, until the next poll allows again.
  void askEveryPoll() {
    countQuietPolls();
    allowQuiet(0);
  }
  void countQuietPolls() {
    position_ = position();
    quietAllowed_ = quietPollsLeft();
  }
  void allowQuiet(std::uint64_t polls) {
    quietAllowed_ = polls;
    allowQuietPolls(polls);
  }

  RunPosition position_;

 private:
  std::uint64_t quietAllowed_ = 0;  // the allowance last given
};

// The calls of a poll-counting host `Self`, which provides (the game calls
// the host at every frame, so these are bound at compile time):
// - beginCall(bool takesKeys): first in every call; `takesKeys` for
//   waitUntil, passUntil and takeKeys;
// - innerNow(): the inner host's time, for now();
// - poll(deadline, call, keys): the key-taking call itself, a wait or a
//   pass until `deadline`, or a look for keys without waiting;
// - quietPollsAhead(): after a poll, how many of the polls that follow,
//   finding no key at the inner host, may pass without this host. Such a
//   poll takes no time and hands over nothing; this host only counts it.
template <typename Self>
class PollCounting : public PollCountingHost {
 public:
  using PollCountingHost::PollCountingHost;

  MachineTime now() override {
    enter(false);
    position_.cycle = self().innerNow();
    return position_.cycle;
  }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    enter(true);
    self().poll(deadline, PollCall::Wait, keys);
    allowQuiet(self().quietPollsAhead());
  }
  void passUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    enter(true);
    self().poll(deadline, PollCall::Pass, keys);
    allowQuiet(self().quietPollsAhead());
  }
  // catchUp is not a call of the run: it hands nothing over and changes
  // nothing the game sees, so the run's position does not count it.
  void takeKeys(std::vector<KeyPress>& keys) override {
    enter(true);
    self().poll(0, PollCall::Look, keys);
    allowQuiet(self().quietPollsAhead());
  }
  void attachPicture(const Picture& picture) override {
    enter(false);
    inner().attachPicture(picture);
  }
  Hundredths startTimeOfDay() override {
    enter(false);
    return inner().startTimeOfDay();
  }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override {
    enter(false);
    inner().setSpeaker(at, divisor);
  }
  Files& files() override {
    enter(false);
    return inner().files();
  }
  void writeErrorLine(std::string_view line) override {
    enter(false);
    inner().writeErrorLine(line);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  void enter(bool takesKeys) {
    countQuietPolls();
    self().beginCall(takesKeys);
  }
};

}  // namespace tmz
