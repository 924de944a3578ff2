// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host that plays a recording back over another host: each recorded key
// is handed over at the key-taking call and the machine time it was
// received at, whatever keys the inner host reports, and the run ends where
// the recording ended. The inner host provides the clock (virtual time runs
// as fast as it can, a window shows the game at real speed), the picture,
// the speaker and the files.
//
// While replaying, the player's Esc stops the replay; other keys are ignored.
#include <functional>
#include <string>
#include <vector>

#include "host/poll_counting_host.h"

namespace tmz {

class ReplayHost final : public PollCounting<ReplayHost> {
 public:
  using KeyNoted = std::function<void(const RecordedKey&)>;

  // `keys` in the order recorded; `handedOver` (may be empty) is called for
  // each key as the replay hands it over, with the call and time it came at.
  ReplayHost(Host& inner, std::vector<RecordedKey> keys, RecordedEnd end, Hundredths startTimeOfDay,
             KeyNoted handedOver = {});

  Hundredths startTimeOfDay() override;

  // The first place where the game asked for something the recording could
  // not give (a key's time outside the wait, the game going on past the
  // recorded end); empty while the replay follows the recording.
  const std::string& departure() const { return departure_; }
  // The keys not handed over yet.
  std::size_t keysLeft() const { return keys_.size() - next_; }
  bool stoppedByPlayer() const { return stoppedByPlayer_; }
  // Ends the replay at the game's next call, as if the recording ended there.
  void stop() {
    stopRequested_ = true;
    askEveryPoll();
  }
  bool stopRequested() const { return stopRequested_; }

 private:
  friend PollCounting<ReplayHost>;
  void beginCall(bool takesKeys) {
    // Two polls or more before the recorded end, a call has nothing to check.
    if (!stopRequested_ && position_.polls + 1 < end_.at.polls) {
      ++position_.callsSincePoll;
      return;
    }
    beginCallNearEnd(takesKeys);
  }
  void beginCallNearEnd(bool takesKeys);
  // The inner host's time: it moves only in the waits this host passes on,
  // and is where the last of them, or the first look at it, left it.
  MachineTime innerNow() {
    if (!timeKnown_) {
      position_.cycle = inner().now();
      timeKnown_ = true;
    }
    return position_.cycle;
  }
  // Hands over the keys recorded for this poll, if any, at their time, or
  // lets the inner host's time run to `deadline`.
  void poll(MachineTime deadline, PollCall call, std::vector<KeyPress>& keys);
  // The polls before the next recorded key, and before the recorded end's.
  std::uint64_t quietPollsAhead() const;
  // Lets the inner host's time, `now`, run to `t` in the game's kind of
  // call, or takes its keys when it is there already; returns the inner
  // host's time then.
  MachineTime passTo(MachineTime t, MachineTime now, PollCall call);
  // `t`, the time poll `thisPoll` would return at, kept within the recorded
  // end; throws HostExit when the replay has gone past it.
  MachineTime withinEnd(MachineTime t, std::uint64_t thisPoll);
  void checkPlayerKeys();
  void depart(const std::string& what);

  std::vector<RecordedKey> keys_;
  std::size_t next_ = 0;
  RecordedEnd end_;
  Hundredths startTimeOfDay_;
  KeyNoted handedOver_;
  std::string departure_;
  bool stoppedByPlayer_ = false;
  bool stopRequested_ = false;
  bool timeKnown_ = false;  // position_.cycle holds the inner host's time
  std::vector<KeyPress> playerKeys_;
};

}  // namespace tmz
