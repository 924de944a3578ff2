// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timer channel 2 of the PC timer driving the speaker: the ideal square wave
// that a sequence of divisor changes makes, as the times of its edges.
//
// Times are cycles of the timer's input clock. A half period is divisor / 2
// cycles, a fraction for odd divisors, so times are doubles. A tone starts
// on a rising edge; a new divisor while a tone sounds reloads the counter,
// so the new half period runs from the change; the same divisor again
// changes nothing. Switching the speaker off does not stop the wave at
// once: it runs on until halt(), so whoever listens can fade it out.
#include <cstdint>
#include <limits>

namespace tmz {

class SpeakerOscillator {
 public:
  static constexpr double kNoEdge = std::numeric_limits<double>::infinity();

  // From `at` on, the square wave of `divisor`; 0 switches the speaker off.
  // Returns the step the wave makes at `at` (+1 or +2 when a tone starts
  // below its high level), or 0.
  double set(double at, std::uint32_t divisor);

  // The time of the next edge; kNoEdge while the wave is still.
  double nextEdge() const { return running_ ? nextEdge_ : kNoEdge; }
  // Makes that edge and returns its step (-2 or +2).
  double takeEdge();

  // Whether a tone is on.
  bool sounding() const { return sounding_; }
  // Whether edges are being made (a tone, or one switched off but running on).
  bool running() const { return running_; }
  // Stops the edges of a tone that was switched off.
  void halt() { running_ = false; }

  // The wave's level: 0 before the first tone, then -1 or +1.
  double level() const { return level_; }

 private:
  bool sounding_ = false;
  bool running_ = false;
  std::uint32_t divisor_ = 0;
  double halfPeriod_ = 0;
  double nextEdge_ = 0;
  double level_ = 0;
};

}  // namespace tmz
