// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speaker in a web page without an AudioWorklet: the same band-limited
// synthesiser as the other hosts, rendered into Web Audio's buffers on the
// page's thread behind a ScriptProcessorNode (a page with a worklet uses
// WorkletSpeaker). Machine time is mapped onto the stream of samples with a
// fixed latency, and the mapping follows the audio clock when it drifts
// from the page's clock.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/machine_time.h"
#include "host/speaker_synth.h"

namespace tmz {

class WebSpeaker {
 public:
  // The largest number of samples one render() gives.
  static constexpr std::size_t kMaxRender = 4096;

  // Enough to cover a ScriptProcessorNode's buffers of 1024 samples.
  static constexpr MachineTime kBufferedLatency = millisecondsToCycles(60);

  // The stream starts at machine time `clockNow`; a change sounds `latency`
  // after its machine time.
  WebSpeaker(int sampleRate, MachineTime clockNow, MachineTime latency = kBufferedLatency);

  // As Host::setSpeaker.
  void change(MachineTime at, std::uint32_t divisor);
  // The next `count` (at most kMaxRender) samples, -1..1; `clockNow` is
  // the machine time on the page's clock as the audio asks for them.
  void render(float* out, std::size_t count, MachineTime clockNow);
  // The stream stopped for a while (a suspended audio context) and goes on
  // at machine time `clockNow`: its place in machine time is set anew, as
  // far ahead as it had settled.
  void resync(MachineTime clockNow);
  // How many milliseconds from the next sample rendered a change at machine
  // time `at` sounds; below 0 for a change that came too late to sound in
  // its place.
  double leadMs(MachineTime at) const;

 private:
  void track(std::int64_t streamAhead);
  std::int64_t streamTime() const;

  SpeakerSynth synth_;
  MachineTime latency_;
  std::vector<std::int16_t> samples_;
  std::int64_t origin_;
  std::uint64_t samplesRendered_ = 0;
  double ahead_ = 0;
  double settledAhead_ = 0;
  bool settled_ = false;
};

}  // namespace tmz
