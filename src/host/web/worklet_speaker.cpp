// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/worklet_speaker.h"

#include <algorithm>

namespace tmz {

WorkletSpeaker::WorkletSpeaker(int sampleRate)
    : synth_(sampleRate),
      timing_(sampleRate,
              static_cast<MachineTime>(kQuantum) * kInputClockHz / static_cast<MachineTime>(sampleRate) + kLeadMargin,
              kRise) {}

void WorkletSpeaker::change(MachineTime at, std::uint32_t divisor) {
  // The synthesiser would replace them too; doing it here keeps the queue
  // as short as the music's own.
  while (!pending_.empty() && pending_.back().at >= at) pending_.pop_back();
  pending_.push_back({at, divisor});
}

const float* WorkletSpeaker::render(std::size_t count, MachineTime now) {
  count = std::min(count, kMaxRender);
  const MachineTime earliest = pending_.empty() ? kNever : pending_.front().at;
  timing_.atCallback(now, samplesRendered_, earliest, synth_.silent() && pending_.empty());
  const double cyclesPerSample = static_cast<double>(kInputClockHz) / synth_.sampleRate();
  // Changes are handed over only when their samples are near, so each is
  // placed with the mapping as it is then.
  const double horizon =
      static_cast<double>(samplesRendered_ + 2 * count + SpeakerSynth::kLookaheadSamples) * cyclesPerSample;
  for (; !pending_.empty(); pending_.pop_front()) {
    const Change& c = pending_.front();
    if (static_cast<double>(c.at) - timing_.origin() >= horizon) break;
    const MachineTime streamAt = timing_.place(c.at);
    if (static_cast<double>(streamAt) < static_cast<double>(samplesRendered_) * cyclesPerSample) ++late_;
    synth_.change(streamAt, c.divisor);
    placed_.push_back({static_cast<std::uint64_t>(static_cast<double>(streamAt) / cyclesPerSample), c.at});
  }
  // The changes whose first sample this render gives.
  const std::uint64_t end = samplesRendered_ + count;
  for (; !placed_.empty() && placed_.front().sample < end; placed_.pop_front()) {
    const MachineTime at = placed_.front().at;
    if (lagCount_ < kMaxLags) lags_[lagCount_++] = cyclesToSeconds(now - std::min(now, at)) * 1000;
  }
  synth_.render(samples_.data(), count);
  for (std::size_t i = 0; i < count; ++i) out_[i] = static_cast<float>(samples_[i]) / 32768.0f;
  samplesRendered_ += count;
  return out_.data();
}

}  // namespace tmz
