// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host that passes every call on to another and notes each key press the
// emulated keyboard receives: the key, the key-taking call that handed it
// over and the machine time then. It changes nothing the game sees.
#include <functional>
#include <vector>

#include "host/poll_counting_host.h"

namespace tmz {

class RecordingHost final : public PollCounting<RecordingHost> {
 public:
  using KeyNoted = std::function<void(const RecordedKey&)>;

  // `inner` outlives this host; `noted` is called for each key as it arrives.
  RecordingHost(Host& inner, KeyNoted noted) : PollCounting(inner), noted_(std::move(noted)) {}

 private:
  friend PollCounting<RecordingHost>;
  void beginCall(bool) { ++position_.callsSincePoll; }
  MachineTime innerNow() { return inner().now(); }
  void poll(MachineTime deadline, PollCall call, std::vector<KeyPress>& keys);
  // A poll that finds no key at the inner host notes nothing: any number
  // may pass.
  static std::uint64_t quietPollsAhead() { return UINT64_MAX; }

  KeyNoted noted_;
};

}  // namespace tmz
