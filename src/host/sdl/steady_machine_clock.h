// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Machine time on the monotonic system clock (MachineClock over
// std::chrono::steady_clock), paused while the window is in the background.
//
// Read from the game thread, the display thread and the audio callback;
// paused and resumed by the display thread. Its mutex is taken last: no
// other lock is taken while it is held.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "host/machine_clock.h"
#include "host/sdl/thread_wake.h"

namespace tmz {

class SteadyMachineClock {
 public:
  using Clock = std::chrono::steady_clock;

  SteadyMachineClock() : clock_(nanos(Clock::now())) {}
  // A clock for tests, on a real time of its own that starts at 0 and
  // moves only when a waiter sleeps, straight to the end of its sleep: a
  // host on it runs through minutes of play at once, the same way each
  // time. Not to be paused while a waiter sleeps on it.
  struct Stepped {};
  explicit SteadyMachineClock(Stepped) : stepped_(true), clock_(0) {}
  SteadyMachineClock(const SteadyMachineClock&) = delete;
  SteadyMachineClock& operator=(const SteadyMachineClock&) = delete;

  MachineTime now() const {
    std::lock_guard lock(mutex_);
    return clock_.at(real());
  }

  // Sleeps the caller until machine time `t`, or until `woken()` holds
  // after a wake of `wake`; `lock` guards what `woken` reads, and is let go
  // during the sleep. The caller checks again why it woke.
  template <class Woken>
  void sleepUntil(std::unique_lock<std::mutex>& lock, ThreadWake& wake, MachineTime t, Woken woken) {
    if (!stepped_) {
      const std::uint32_t seen = wake.seen();
      if (woken()) return;
      const Clock::time_point at = timeOf(t);
      lock.unlock();
      wake.sleepUntil(seen, at);
      lock.lock();
      return;
    }
    if (woken()) return;
    std::lock_guard guard(mutex_);
    const std::optional<MachineClock::Nanos> at = clock_.realTimeOf(t, steppedNow_, nanos(kHorizon));
    steppedNow_ = at ? std::max(steppedNow_, *at) : steppedNow_ + nanos(kHorizon);
  }

  // The first moment at which now() is at least `t`. Times too far ahead to
  // matter are cut to an hour from now, and so is every time while the
  // clock is paused; a waiter simply waits again.
  Clock::time_point timeOf(MachineTime t) const {
    std::lock_guard lock(mutex_);
    const MachineClock::Nanos real = this->real();
    const std::optional<MachineClock::Nanos> at = clock_.realTimeOf(t, real, nanos(kHorizon));
    return point(at ? *at : real + nanos(kHorizon));
  }

  // The real moment of machine time 0, moved on by every pause.
  Clock::time_point start() const {
    std::lock_guard lock(mutex_);
    return point(clock_.start());
  }

  void pause() {
    std::lock_guard lock(mutex_);
    clock_.pause(real());
  }
  void resume() {
    std::lock_guard lock(mutex_);
    clock_.resume(real());
  }
  // A stall: machine time goes on from `t`, as if held since then.
  void holdFrom(MachineTime t) {
    std::lock_guard lock(mutex_);
    clock_.holdFrom(t, nanos(Clock::now()));
  }

 private:
  static constexpr std::chrono::hours kHorizon{1};
  template <class D>
  static MachineClock::Nanos nanos(D d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  }
  static MachineClock::Nanos nanos(Clock::time_point t) { return nanos(t.time_since_epoch()); }
  static Clock::time_point point(MachineClock::Nanos ns) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
  }

  // Called with the lock held.
  MachineClock::Nanos real() const { return stepped_ ? steppedNow_ : nanos(Clock::now()); }

  mutable std::mutex mutex_;
  const bool stepped_ = false;
  MachineClock::Nanos steppedNow_ = 0;  // guarded by mutex_
  MachineClock clock_;
};

}  // namespace tmz
