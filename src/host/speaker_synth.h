// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renders the speaker into audio samples: the edges of the timer channel's
// square wave (SpeakerOscillator) as band-limited steps, free of clicks and
// DC. Used by the SDL audio callback and by the WAV recorder alike.
//
// Sample n of the stream stands for machine time n * 1193182 / sampleRate.
// Each edge is placed as a band-limited step (a windowed sinc, integrated),
// so high notes do not alias; a tone fades in and out over 1.5 ms where it
// starts and stops, so nothing clicks; a gentle high-pass at a few hertz
// keeps the output free of DC. Peaks stay near a quarter of full scale.
// Divisor 0 and divisors above the audible range (such as 18, about
// 66 kHz) are silence.
//
// Nothing allocates once the synthesiser is made: the changes wait in a
// queue of fixed size and the samples are worked out in fixed buffers, so
// an audio callback may render.
//
// Threads: a SpeakerSynth is not locked. Use it from one thread at a time;
// a caller that gets changes on one thread and renders on another (an audio
// callback) hands the changes over under its own lock and calls change()
// and render() on the rendering thread.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/machine_time.h"

namespace tmz {

// From machine time `at` on, the square wave of `divisor`; 0 is silence.
struct SpeakerChange {
  MachineTime at;
  std::uint32_t divisor;
};

class SpeakerSynth {
 public:
  explicit SpeakerSynth(int sampleRate);
  ~SpeakerSynth();
  SpeakerSynth(const SpeakerSynth&) = delete;
  SpeakerSynth& operator=(const SpeakerSynth&) = delete;

  int sampleRate() const;

  // From machine time `at` on, a square wave of 1193182 / divisor Hz;
  // divisor 0 is silence. Changes normally come in increasing order of
  // `at`; a change not later than ones given before replaces them.
  // A change must arrive kLookaheadSamples before the sample it falls on
  // to sound exactly there; a later one sounds as soon as it can. At most
  // kMaxChanges wait to be played; a change beyond them is dropped.
  void change(MachineTime at, std::uint32_t divisor);

  // Renders the next `count` samples of the stream.
  void render(std::int16_t* out, std::size_t count);

  // Whether nothing sounds and nothing is waiting to: no tone, none fading
  // out, no change to come.
  bool silent() const;

  // How far render() looks past the samples it writes.
  static constexpr std::size_t kLookaheadSamples = 16;
  static constexpr std::size_t kMaxChanges = 256;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tmz
