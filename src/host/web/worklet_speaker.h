// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speaker on an AudioWorklet's thread, placed as the window's sound
// callback places it (SpeakerTiming): at each render quantum the worklet
// gives the machine time on the wall clock, and the changes that have come
// by then, whose samples are near, go onto the stream a lead of one quantum
// and a margin after their machine time. The browser renders a few quanta
// back to back for each buffer of its device, all at one wall time; the
// timing keeps to the last of them (the lower edge), so a change lags its
// machine time by the margin to the margin and one device buffer, however
// large the browser's buffers are.
//
// Each change's lag, from its machine time to the machine time of the
// render that hands its first sample to the browser, is kept for the page
// to read, as the window's --stats report it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/fixed_queue.h"
#include "host/machine_time.h"
#include "host/speaker_synth.h"
#include "host/speaker_timing.h"

namespace tmz {

class WorkletSpeaker {
 public:
  static constexpr std::size_t kQuantum = 128;  // samples of a Web Audio render quantum
  static constexpr std::size_t kMaxRender = 4096;
  // Lateness of the page's thread that the lead absorbs: a change posted
  // this much after its machine time still sounds in its place.
  static constexpr MachineTime kLeadMargin = millisecondsToCycles(4);
  static constexpr std::size_t kMaxLags = 256;
  // The mapping's estimate rises over about a thousand quanta (3 s): the
  // lower edge, the last quantum of a device buffer that reaches furthest,
  // comes round only every few buffers.
  static constexpr double kRise = 1.0 / 1024;

  explicit WorkletSpeaker(int sampleRate);

  // As Host::setSpeaker; changes come in machine time's order.
  void change(MachineTime at, std::uint32_t divisor);
  // The next `count` (at most kMaxRender) samples, -1..1, rendered at
  // machine time `now`.
  const float* render(std::size_t count, MachineTime now);
  // The stream stood still (a suspended audio context): the next render
  // sets the mapping afresh.
  void restart() { timing_.restart(); }

  MachineTime lead() const { return timing_.lead(); }
  // The lags, in milliseconds, of the changes rendered since the last
  // clearLags(); beyond kMaxLags a change only loses its figure.
  const double* lags() const { return lags_.data(); }
  std::size_t lagCount() const { return lagCount_; }
  void clearLags() { lagCount_ = 0; }
  // Changes that came after their sample had been rendered.
  std::uint64_t late() const { return late_; }

 private:
  struct Change {
    MachineTime at;
    std::uint32_t divisor;
  };
  struct Placed {
    std::uint64_t sample;  // on the stream
    MachineTime at;        // machine time
  };

  SpeakerSynth synth_;
  SpeakerTiming timing_;
  FixedQueue<Change, SpeakerSynth::kMaxChanges> pending_;
  FixedQueue<Placed, SpeakerSynth::kMaxChanges> placed_;
  std::array<std::int16_t, kMaxRender> samples_{};
  std::array<float, kMaxRender> out_{};
  std::array<double, kMaxLags> lags_{};
  std::size_t lagCount_ = 0;
  std::uint64_t samplesRendered_ = 0;
  std::uint64_t late_ = 0;
};

}  // namespace tmz
