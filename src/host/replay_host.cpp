// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/replay_host.h"

#include <algorithm>
#include <string>

namespace tmz {
namespace {

constexpr std::uint8_t kEscChar = 27;

std::string at(const RecordedKey& k) { return k.line > 0 ? "line " + std::to_string(k.line) + ": " : std::string(); }

}  // namespace

ReplayHost::ReplayHost(Host& inner, std::vector<RecordedKey> keys, RecordedEnd end, Hundredths startTimeOfDay,
                       KeyNoted handedOver)
    : PollCounting(inner),
      keys_(std::move(keys)),
      end_(end),
      startTimeOfDay_(startTimeOfDay),
      handedOver_(std::move(handedOver)) {}

void ReplayHost::depart(const std::string& what) {
  if (departure_.empty()) departure_ = what;
}

void ReplayHost::beginCallNearEnd(bool takesKeys) {
  if (stopRequested_) throw HostExit{HostExit::Reason::ScriptEnded};
  ++position_.callsSincePoll;
  const RunPosition& e = end_.at;
  const RunPosition& p = position_;
  // The recorded run was ended by its host in this very call.
  if (end_.hostExit && p.polls == e.polls && p.callsSincePoll == e.callsSincePoll) {
    throw HostExit{HostExit::Reason::ScriptEnded};
  }
  const bool pastEnd =
      (takesKeys && p.polls >= e.polls) || (end_.hostExit && p.polls == e.polls && p.callsSincePoll > e.callsSincePoll);
  if (pastEnd) {
    depart("the game went on past the end of the recording");
    throw HostExit{HostExit::Reason::ScriptEnded};
  }
}

void ReplayHost::checkPlayerKeys() {
  for (const KeyPress& k : playerKeys_) {
    if (k.charCode == kEscChar) {
      stoppedByPlayer_ = true;
      throw HostExit{HostExit::Reason::WindowClosed};
    }
  }
  playerKeys_.clear();
}

MachineTime ReplayHost::passTo(MachineTime t, MachineTime now, PollCall call) {
  if (now >= t) {
    inner().takeKeys(playerKeys_);
    checkPlayerKeys();
    return inner().now();
  }
  // A key of the player's ends the inner wait early; it is not the game's.
  do {
    if (call == PollCall::Pass) {
      inner().passUntil(t, playerKeys_);
    } else {
      inner().waitUntil(t, playerKeys_);
    }
    checkPlayerKeys();
    now = inner().now();
  } while (now < t);
  return now;
}

MachineTime ReplayHost::withinEnd(MachineTime t, std::uint64_t thisPoll) {
  // A replay that follows its recording returns from every poll by the
  // recorded end's time; one that would pass it has left the recording and
  // ends here rather than run on. Only the last poll may be cut short: the
  // recorded run can have been ended by its host as that poll returned.
  const MachineTime end = end_.at.cycle;
  if (t <= end) return t;
  if (thisPoll < end_.at.polls) {
    depart("the game went on past the end of the recording, to cycle " + std::to_string(t));
    throw HostExit{HostExit::Reason::ScriptEnded};
  }
  return std::max(end, inner().now());
}

void ReplayHost::poll(MachineTime deadline, PollCall call, std::vector<KeyPress>& keys) {
  const std::uint64_t thisPoll = position_.polls + 1;
  const MachineTime start = innerNow();
  if (call == PollCall::Look) {
    deadline = start;
    const bool keyDue = next_ < keys_.size() && keys_[next_].poll <= thisPoll;
    if (!keyDue && deadline <= end_.at.cycle && !inner().keysWaiting()) {
      // The common poll: no recorded key, none of the player's, no time
      // passes, and the recorded end is not passed.
      pollEnded(deadline);
      return;
    }
  }
  for (; next_ < keys_.size() && keys_[next_].poll < thisPoll; ++next_) {
    depart(at(keys_[next_]) + "the key was not handed over: the game made no such call");
  }
  if (next_ < keys_.size() && keys_[next_].poll == thisPoll) {
    const RecordedKey& first = keys_[next_];
    MachineTime t = first.cycle;
    if (t < start || t > deadline) {
      depart(at(first) + "the key came at cycle " + std::to_string(t) + ", but the game's call at that poll ran from " +
             std::to_string(start) + " to " + std::to_string(deadline));
      t = t < start ? start : deadline;
    }
    pollEnded(passTo(withinEnd(t, thisPoll), start, call));
    for (; next_ < keys_.size() && keys_[next_].poll == thisPoll; ++next_) {
      keys.push_back(keys_[next_].key);
      if (handedOver_) handedOver_({thisPoll, position_.cycle, keys_[next_].key, 0});
    }
    return;
  }
  pollEnded(passTo(withinEnd(deadline, thisPoll), start, call));
}

std::uint64_t ReplayHost::quietPollsAhead() const {
  if (stopRequested_ || position_.cycle > end_.at.cycle) return 0;
  // The last poll is always asked: the recorded run may have ended there.
  std::uint64_t asked = end_.at.polls;
  if (next_ < keys_.size()) asked = std::min(asked, keys_[next_].poll);
  return asked > position_.polls + 1 ? asked - position_.polls - 1 : 0;
}

Hundredths ReplayHost::startTimeOfDay() {
  beginCall(false);
  return startTimeOfDay_;
}

}  // namespace tmz
