// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/speaker_oscillator.h"

namespace tmz {

double SpeakerOscillator::set(double at, std::uint32_t divisor) {
  if (divisor == 0) {
    sounding_ = false;
    return 0.0;
  }
  double step = 0.0;
  if (!sounding_ || !running_) {
    // From rest at 0 the step is +1, from the low level -1 it is +2; a wave already high needs
    // none.
    if (level_ != 1.0) {
      step = 1.0 - level_;
      level_ += step;
    }
    halfPeriod_ = divisor / 2.0;
    nextEdge_ = at + halfPeriod_;
  } else if (divisor != divisor_) {
    // The level is kept and only the wait for the next edge starts over, so the step returned is
    // 0.
    halfPeriod_ = divisor / 2.0;
    nextEdge_ = at + halfPeriod_;
  }
  divisor_ = divisor;
  sounding_ = true;
  running_ = true;
  return step;
}

double SpeakerOscillator::takeEdge() {
  // Flips the level's sign: +1 takes a step of -2 and becomes -1.
  const double step = -2.0 * level_;
  level_ += step;
  nextEdge_ += halfPeriod_;
  return step;
}

}  // namespace tmz
