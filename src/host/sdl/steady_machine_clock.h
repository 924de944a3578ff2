#pragma once
// Machine time on the real clock: cycles of the PC timer's input clock
// since the moment this clock was made, on the monotonic system clock,
// less the time it was held. While held, machine time stands still; on
// release it runs on from the same cycle.
//
// Read from the game thread, the display thread and the audio callback;
// held and released by the display thread.
#include <chrono>
#include <cstdint>
#include <mutex>

#include "host/machine_time.h"

namespace tmz {

class SteadyMachineClock {
 public:
  using Clock = std::chrono::steady_clock;

  SteadyMachineClock() : start_(Clock::now()) {}
  SteadyMachineClock(const SteadyMachineClock&) = delete;
  SteadyMachineClock& operator=(const SteadyMachineClock&) = delete;

  MachineTime now() const {
    std::lock_guard lock(mutex_);
    return toMachineTime(held_ ? heldAt_ : Clock::now());
  }

  // The first moment at which now() is at least `t`. Times too far ahead to
  // matter are cut to an hour from now, and so is every time while the
  // clock is held; a waiter simply waits again.
  Clock::time_point timeOf(MachineTime t) const {
    std::lock_guard lock(mutex_);
    const Clock::time_point real = Clock::now();
    const Clock::time_point limit = real + std::chrono::hours(1);
    if (held_) return limit;
    const std::uint64_t ns =
        t / kInputClockHz * kNanosPerSecond + (t % kInputClockHz * kNanosPerSecond + kInputClockHz - 1) / kInputClockHz;
    // Compared as durations from the start, so a far time cannot overflow.
    if (std::chrono::nanoseconds(ns) > limit - start_) return limit;
    return start_ + std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
  }

  // The real moment of machine time 0, moved on by every hold.
  Clock::time_point start() const {
    std::lock_guard lock(mutex_);
    return start_;
  }

  // Machine time stops where it is.
  void hold() {
    std::lock_guard lock(mutex_);
    if (held_) return;
    heldAt_ = Clock::now();
    held_ = true;
  }

  // Machine time runs on from where it stopped.
  void release() {
    std::lock_guard lock(mutex_);
    if (!held_) return;
    start_ += Clock::now() - heldAt_;
    held_ = false;
  }

 private:
  static constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

  // Called with the lock held.
  MachineTime toMachineTime(Clock::time_point t) const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - start_).count();
    if (ns <= 0) return 0;
    const auto n = static_cast<std::uint64_t>(ns);
    return n / kNanosPerSecond * kInputClockHz + n % kNanosPerSecond * kInputClockHz / kNanosPerSecond;
  }

  mutable std::mutex mutex_;
  Clock::time_point start_;  // real time of machine time 0, moved on by every hold
  Clock::time_point heldAt_;
  bool held_ = false;
};

}  // namespace tmz
