#pragma once
// Machine time on the page's clock. It holds while the tab is hidden, as the
// window host's machine stops on focus loss: real time passes, machine time
// does not, and the game cannot tell.
#include <cmath>

#include "host/machine_time.h"

namespace tmz {

class TabClock {
 public:
  // Machine time 0 is real time `startMs`.
  explicit TabClock(double startMs) : originMs_(startMs) {}

  // The machine time at real time `nowMs`.
  MachineTime at(double nowMs) const {
    const double ms = (paused_ ? pausedAtMs_ : nowMs) - originMs_;
    if (ms <= 0) return 0;
    const double cycles = std::floor(ms * kCyclesPerMs);
    return cycles >= kFar ? static_cast<MachineTime>(kFar) : static_cast<MachineTime>(cycles);
  }

  // How many milliseconds from `nowMs` machine time reaches `t`, rounded up;
  // infinite while paused or for a time too far ahead to matter.
  double msUntil(MachineTime t, double nowMs) const {
    if (paused_ || static_cast<double>(t) >= kFar) return INFINITY;
    const double ms = static_cast<double>(t) / kCyclesPerMs + originMs_ - nowMs;
    return ms <= 0 ? 0 : std::ceil(ms);
  }

  bool paused() const { return paused_; }
  void pause(double nowMs) {
    if (paused_) return;
    paused_ = true;
    pausedAtMs_ = nowMs;
  }
  // Machine time goes on from where it held.
  void resume(double nowMs) {
    if (!paused_) return;
    paused_ = false;
    originMs_ += nowMs - pausedAtMs_;
  }

 private:
  static constexpr double kCyclesPerMs = static_cast<double>(kInputClockHz) / 1000.0;
  // About a year of machine time: further than any wait looks.
  static constexpr double kFar = static_cast<double>(kInputClockHz) * 3.2e7;
  double originMs_;
  bool paused_ = false;
  double pausedAtMs_ = 0;
};

}  // namespace tmz
