// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Machine time over a real time source, that can be paused: cycles of the PC
// timer's input clock since the source's time `start`, less the time it was
// paused. While paused, machine time stands still; on resume it runs on from
// the same cycle, and the game cannot tell. Pure: the host reads its time
// source (the monotonic clock, the page's clock) and passes the time in, in
// nanoseconds; it also keeps the lock, if threads share the clock.
#include <cstdint>
#include <optional>

#include "host/machine_time.h"

namespace tmz {

// A wake-up this much later than planned (four frames) is a stall, the
// process stopped or the machine suspended, not a slow wait: machine time
// is held across it, as across a hold.
inline constexpr MachineTime kStallCycles = 4 * kInputClockHz / kFramesPerSecond;

// How much of a wake-up at `real` that was planned for `planned` is a stall
// to hold across: all of its lateness once that is more than kStallCycles,
// else none.
constexpr MachineTime stallAfter(MachineTime planned, MachineTime real) {
  return real > planned && real - planned > kStallCycles ? real - planned : 0;
}

class MachineClock {
 public:
  using Nanos = std::int64_t;
  static constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

  explicit MachineClock(Nanos start) : start_(start) {}

  // The machine time at real time `real`.
  MachineTime at(Nanos real) const {
    const Nanos ns = (paused_ ? pausedAt_ : real) - start_;
    return ns <= 0 ? 0 : convertTicks(static_cast<std::uint64_t>(ns), kNanosPerSecond, kInputClockHz);
  }

  // The first real time at which at() is at least `t`; nothing while paused,
  // or when that is more than `horizon` after `real` (a waiter then waits
  // up to the horizon and asks again).
  std::optional<Nanos> realTimeOf(MachineTime t, Nanos real, Nanos horizon) const {
    if (paused_) return std::nullopt;
    const std::uint64_t ns = convertTicksUp(t, kInputClockHz, kNanosPerSecond);
    // Compared as durations from the start, so a far time cannot overflow.
    if (real + horizon < start_ || ns > static_cast<std::uint64_t>(real + horizon - start_)) return std::nullopt;
    return start_ + static_cast<Nanos>(ns);
  }

  bool paused() const { return paused_; }
  // The real time of machine time 0, moved on by every pause.
  Nanos start() const { return start_; }

  // Machine time stops where it is.
  void pause(Nanos real) {
    if (paused_) return;
    pausedAt_ = real;
    paused_ = true;
  }
  // Machine time runs on from where it stopped.
  void resume(Nanos real) {
    if (!paused_) return;
    start_ += real - pausedAt_;
    paused_ = false;
  }

  // A stall: machine time at `real` becomes `t` when it has gone past it,
  // as if the clock had been paused from `t` until now.
  void holdFrom(MachineTime t, Nanos real) {
    if (paused_ || at(real) <= t) return;
    start_ = real - static_cast<Nanos>(convertTicksUp(t, kInputClockHz, kNanosPerSecond));
  }

 private:
  Nanos start_;
  Nanos pausedAt_ = 0;
  bool paused_ = false;
};

}  // namespace tmz
