#pragma once
// Machine time on the real clock: cycles of the PC timer's input clock
// since the moment this clock was made, on the monotonic system clock.
#include <chrono>
#include <cstdint>

#include "host/machine_time.h"

namespace tmz {

class SteadyMachineClock {
 public:
  using Clock = std::chrono::steady_clock;

  SteadyMachineClock() : start_(Clock::now()) {}

  MachineTime now() const { return toMachineTime(Clock::now()); }
  // The moment of machine time 0.
  Clock::time_point start() const { return start_; }

  MachineTime toMachineTime(Clock::time_point t) const {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - start_).count();
    if (ns <= 0) return 0;
    const auto n = static_cast<std::uint64_t>(ns);
    return n / kNanosPerSecond * kInputClockHz + n % kNanosPerSecond * kInputClockHz / kNanosPerSecond;
  }

  // The first moment at which now() is at least `t`. Times too far ahead to
  // matter are cut to an hour from now; a waiter simply waits again.
  Clock::time_point timeOf(MachineTime t) const {
    const MachineTime limit = now() + kInputClockHz * 3600;
    if (t > limit) t = limit;
    const std::uint64_t ns =
        t / kInputClockHz * kNanosPerSecond + (t % kInputClockHz * kNanosPerSecond + kInputClockHz - 1) / kInputClockHz;
    return start_ + std::chrono::nanoseconds(static_cast<std::int64_t>(ns));
  }

 private:
  static constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;
  Clock::time_point start_;
};

}  // namespace tmz
