// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/web_speaker.h"

#include <cmath>

namespace tmz {
namespace {

// The drift that is let grow before the mapping is moved back.
constexpr double kDriftLimit = static_cast<double>(millisecondsToCycles(8));
// The running average of the stream's lead follows about 32 buffers.
constexpr double kAverageWeight = 1.0 / 32;

}  // namespace

WebSpeaker::WebSpeaker(int sampleRate, MachineTime clockNow, MachineTime latency)
    : synth_(sampleRate), latency_(latency), samples_(kMaxRender), origin_(static_cast<std::int64_t>(clockNow)) {}

void WebSpeaker::change(MachineTime at, std::uint32_t divisor) {
  // Changes from before the stream began take effect at its start.
  const std::int64_t onStream = static_cast<std::int64_t>(at + latency_) - origin_;
  synth_.change(onStream > 0 ? static_cast<MachineTime>(onStream) : 0, divisor);
}

void WebSpeaker::track(std::int64_t streamAhead) {
  ahead_ += (static_cast<double>(streamAhead) - ahead_) * kAverageWeight;
  if (!settled_) {
    // The lead is taken as settled after half a second of sound.
    if (samplesRendered_ >= static_cast<std::uint64_t>(synth_.sampleRate()) / 2) {
      settledAhead_ = ahead_;
      settled_ = true;
    }
    return;
  }
  const double drift = ahead_ - settledAhead_;
  if (std::abs(drift) < kDriftLimit) return;
  // A stream that runs ahead plays changes early: place them later.
  const auto shift = static_cast<std::int64_t>(drift);
  origin_ -= shift;
  ahead_ -= static_cast<double>(shift);
}

std::int64_t WebSpeaker::streamTime() const {
  const auto rate = static_cast<std::uint64_t>(synth_.sampleRate());
  return static_cast<std::int64_t>(convertTicks(samplesRendered_, rate, kInputClockHz));
}

void WebSpeaker::resync(MachineTime clockNow) {
  const double ahead = settled_ ? settledAhead_ : 0;
  origin_ = static_cast<std::int64_t>(clockNow) - streamTime() + static_cast<std::int64_t>(ahead);
  ahead_ = ahead;
}

double WebSpeaker::leadMs(MachineTime at) const {
  const std::int64_t onStream = static_cast<std::int64_t>(at + latency_) - origin_;
  return static_cast<double>(onStream - streamTime()) * 1000.0 / static_cast<double>(kInputClockHz);
}

void WebSpeaker::render(float* out, std::size_t count, MachineTime clockNow) {
  if (count > kMaxRender) count = kMaxRender;
  track(streamTime() - (static_cast<std::int64_t>(clockNow) - origin_));
  synth_.render(samples_.data(), count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(samples_[i]) / 32768.0f;
  samplesRendered_ += count;
}

}  // namespace tmz
