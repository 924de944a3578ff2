// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Machine time on the page's clock (MachineClock over performance.now()
// milliseconds). It pauses while the tab is hidden, as the window host's
// machine does on focus loss: real time passes, machine time does not, and
// the game cannot tell.
#include <cmath>

#include "host/machine_clock.h"

namespace tmz {

class TabClock {
 public:
  // Machine time 0 is real time `startMs`.
  explicit TabClock(double startMs) : clock_(nanos(startMs)) {}

  // The machine time at real time `nowMs`.
  MachineTime at(double nowMs) const { return clock_.at(nanos(nowMs)); }

  // How many milliseconds from `nowMs` machine time reaches `t`, rounded up;
  // infinite while paused or for a time too far ahead to matter.
  double msUntil(MachineTime t, double nowMs) const {
    const MachineClock::Nanos now = nanos(nowMs);
    const std::optional<MachineClock::Nanos> at = clock_.realTimeOf(t, now, kHorizonNs);
    if (!at) return INFINITY;
    return *at <= now ? 0 : std::ceil(static_cast<double>(*at - now) / kNanosPerMs);
  }

  bool paused() const { return clock_.paused(); }
  void pause(double nowMs) { clock_.pause(nanos(nowMs)); }
  // Machine time goes on from where it paused.
  void resume(double nowMs) { clock_.resume(nanos(nowMs)); }

 private:
  static constexpr double kNanosPerMs = 1e6;
  // About a year: further than any wait looks.
  static constexpr MachineClock::Nanos kHorizonNs = 32'000'000LL * 1'000'000'000LL;
  static MachineClock::Nanos nanos(double ms) { return std::llround(ms * kNanosPerMs); }

  MachineClock clock_;
};

}  // namespace tmz
