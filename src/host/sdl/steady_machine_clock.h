#pragma once
// Machine time on the monotonic system clock (MachineClock over
// std::chrono::steady_clock), paused while the window is in the background.
//
// Read from the game thread, the display thread and the audio callback;
// paused and resumed by the display thread. Its mutex is taken last: no
// other lock is taken while it is held.
#include <chrono>
#include <mutex>

#include "host/machine_clock.h"

namespace tmz {

class SteadyMachineClock {
 public:
  using Clock = std::chrono::steady_clock;

  SteadyMachineClock() : clock_(nanos(Clock::now())) {}
  SteadyMachineClock(const SteadyMachineClock&) = delete;
  SteadyMachineClock& operator=(const SteadyMachineClock&) = delete;

  MachineTime now() const {
    std::lock_guard lock(mutex_);
    return clock_.at(nanos(Clock::now()));
  }

  // The first moment at which now() is at least `t`. Times too far ahead to
  // matter are cut to an hour from now, and so is every time while the
  // clock is paused; a waiter simply waits again.
  Clock::time_point timeOf(MachineTime t) const {
    std::lock_guard lock(mutex_);
    const Clock::time_point real = Clock::now();
    const std::optional<MachineClock::Nanos> at = clock_.realTimeOf(t, nanos(real), nanos(kHorizon));
    return at ? point(*at) : real + kHorizon;
  }

  // The real moment of machine time 0, moved on by every pause.
  Clock::time_point start() const {
    std::lock_guard lock(mutex_);
    return point(clock_.start());
  }

  void pause() {
    std::lock_guard lock(mutex_);
    clock_.pause(nanos(Clock::now()));
  }
  void resume() {
    std::lock_guard lock(mutex_);
    clock_.resume(nanos(Clock::now()));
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

  mutable std::mutex mutex_;
  MachineClock clock_;
};

}  // namespace tmz
