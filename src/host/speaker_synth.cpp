// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/speaker_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "host/fixed_queue.h"
#include "host/speaker_oscillator.h"

namespace tmz {
namespace {

// Each step is spread over 2 * kHalfTaps samples around its exact time.
constexpr int kHalfTaps = static_cast<int>(SpeakerSynth::kLookaheadSamples);
constexpr int kTaps = 2 * kHalfTaps;
constexpr int kPhases = 128;      // sub-sample positions of a step
constexpr double kCutoff = 0.43;  // of the sample rate
constexpr double kAmplitude = 0.23;
constexpr double kFadeSeconds = 0.0015;
constexpr double kHighPassHz = 4.0;
constexpr double kHighestAudibleHz = 20000.0;
constexpr double kNoChange = SpeakerOscillator::kNoEdge;
// The most samples worked out at once; longer renders go in pieces.
constexpr std::size_t kMaxBlock = 4096;

using StepKernel = std::array<double, kTaps>;

// For each sub-sample position, the band-limited impulse that a unit step
// at that position adds to the samples around it (Blackman-windowed sinc,
// each row summing to exactly 1).
std::vector<StepKernel> makeKernels() {
  std::vector<StepKernel> kernels(kPhases + 1);
  for (int p = 0; p <= kPhases; ++p) {
    const double frac = static_cast<double>(p) / kPhases;
    double sum = 0;
    for (int k = 0; k < kTaps; ++k) {
      const double x = static_cast<double>(k - kHalfTaps + 1) - frac;
      const double a = 2.0 * kCutoff * x;
      const double sinc = a == 0.0 ? 1.0 : std::sin(std::numbers::pi * a) / (std::numbers::pi * a);
      const double u = x / kHalfTaps;
      const double window =
          std::abs(u) >= 1.0 ? 0.0
                             : 0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
      kernels[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] = sinc * window;
      sum += sinc * window;
    }
    for (double& v : kernels[static_cast<std::size_t>(p)]) v /= sum;
  }
  return kernels;
}

}  // namespace

struct SpeakerSynth::Impl {
  explicit Impl(int rate)
      : sampleRate(rate),
        cyclesPerSample(static_cast<double>(kInputClockHz) / rate),
        highestAudibleHz(std::min(kHighestAudibleHz, 0.45 * rate)),
        fadeStep(1.0 / (kFadeSeconds * rate)),
        highPassPole(std::exp(-2.0 * std::numbers::pi * kHighPassHz / rate)),
        kernels(makeKernels()),
        delta(kMaxBlock + 2 * kHalfTaps + 1, 0.0),
        gain(kMaxBlock + kHalfTaps, 0.0) {}

  int sampleRate;
  double cyclesPerSample;
  double highestAudibleHz;
  double fadeStep;
  double highPassPole;
  std::vector<StepKernel> kernels;

  FixedQueue<SpeakerChange, kMaxChanges> changes;  // not yet played, in time order
  SpeakerOscillator oscillator;

  // The stream: sample `pos` is the next one written. Every event before
  // sample `placed` has been placed: its steps in `delta`, its gains in
  // `gain`. Both buffers keep their size; delta[i] and gain[i] belong to
  // sample pos + i, and the entries past those in use are 0.
  std::uint64_t pos = 0;
  std::uint64_t placed = 0;
  std::vector<double> delta;
  std::vector<double> gain;
  std::size_t deltaUsed = 0;
  double wave = 0;  // the band-limited square wave, summed from delta
  double fade = 0;  // 0..1, linear; shaped when stored

  // The high-pass.
  double lastIn = 0, lastOut = 0;

  bool audible(std::uint32_t d) const { return d != 0 && static_cast<double>(kInputClockHz) / d < highestAudibleHz; }

  void addStep(double at, double size) {
    const double base = std::floor(at);
    const auto phase = static_cast<std::size_t>(std::lround((at - base) * kPhases));
    const StepKernel& k = kernels[phase];
    const auto first = static_cast<std::int64_t>(base) - kHalfTaps + 1;
    for (int i = 0; i < kTaps; ++i) {
      const std::int64_t s = first + i;
      if (s < static_cast<std::int64_t>(pos)) {
        wave += size * k[static_cast<std::size_t>(i)];  // already written: count it at once
      } else {
        delta[static_cast<std::size_t>(s - static_cast<std::int64_t>(pos))] += size * k[static_cast<std::size_t>(i)];
      }
    }
  }

  // Gains of the samples before `end`, with the state as it is now. A tone
  // switched off runs on until it has faded out.
  void fillGain(std::uint64_t end) {
    for (; placed < end; ++placed) {
      fade = oscillator.sounding() ? std::min(1.0, fade + fadeStep) : std::max(0.0, fade - fadeStep);
      if (!oscillator.sounding() && fade == 0.0) oscillator.halt();
      gain[placed - pos] = fade * fade * (3.0 - 2.0 * fade);
    }
  }

  // Places every event before sample `end`, at most kMaxBlock + kHalfTaps
  // samples past `pos`.
  void placeUntil(std::uint64_t end) {
    deltaUsed = std::max(deltaUsed, static_cast<std::size_t>(end - pos) + kHalfTaps + 1);
    for (;;) {
      // A change that comes late sounds at the first sample not yet placed.
      const double changeAt = changes.empty() ? kNoChange
                                              : std::max(static_cast<double>(changes.front().at),
                                                         static_cast<double>(placed) * cyclesPerSample);
      const double edgeAt = oscillator.nextEdge();
      const double at = std::min(changeAt, edgeAt);
      const double atSample = at / cyclesPerSample;
      if (!(atSample < static_cast<double>(end))) break;
      fillGain(std::min(end, static_cast<std::uint64_t>(std::ceil(atSample))));
      if (changeAt <= edgeAt) {
        const std::uint32_t divisor = changes.front().divisor;
        changes.pop_front();
        const double step = oscillator.set(at, audible(divisor) ? divisor : 0);
        if (step != 0.0) addStep(atSample, step);
      } else if (oscillator.running()) {
        addStep(atSample, oscillator.takeEdge());
      }
    }
    fillGain(end);
  }

  // Whether the next `count` samples, placed, are all silence: no gain,
  // and a high-pass whose decay no longer reaches a step of the output.
  bool quiet(std::size_t count) const {
    if (lastIn != 0.0 || std::abs(lastOut) * 32767.0 >= 0.5) return false;
    return std::all_of(gain.begin(), gain.begin() + static_cast<std::ptrdiff_t>(count),
                       [](double g) { return g == 0.0; });
  }

  // Writes the next `count` samples, count <= kMaxBlock.
  void renderBlock(std::int16_t* out, std::size_t count) {
    placeUntil(pos + count + kHalfTaps);
    if (quiet(count)) {
      // Silence in one fill; the wave and the high-pass move on exactly as
      // sample by sample, so what sounds next is the same.
      std::fill(out, out + count, std::int16_t{0});
      for (std::size_t i = 0; i < std::min(count, deltaUsed); ++i) wave += delta[i];
      if (lastOut != 0.0) {
        for (std::size_t i = 0; i < count; ++i) lastOut *= highPassPole;
      }
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        wave += delta[i];
        const double x = wave * gain[i] * kAmplitude;
        const double y = x - lastIn + highPassPole * lastOut;
        lastIn = x;
        lastOut = y;
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(y * 32767.0), -32767L, 32767L));
      }
    }
    // Move what lies past the written samples to the front.
    const auto written = static_cast<std::ptrdiff_t>(count);
    std::copy(delta.begin() + written, delta.begin() + static_cast<std::ptrdiff_t>(deltaUsed), delta.begin());
    std::fill(delta.begin() + static_cast<std::ptrdiff_t>(deltaUsed) - written,
              delta.begin() + static_cast<std::ptrdiff_t>(deltaUsed), 0.0);
    deltaUsed -= count;
    const auto gained = static_cast<std::ptrdiff_t>(placed - pos);
    std::copy(gain.begin() + written, gain.begin() + gained, gain.begin());
    pos += count;
  }
};

SpeakerSynth::SpeakerSynth(int sampleRate) : impl_(std::make_unique<Impl>(sampleRate)) {}
SpeakerSynth::~SpeakerSynth() = default;

int SpeakerSynth::sampleRate() const { return impl_->sampleRate; }

void SpeakerSynth::change(MachineTime at, std::uint32_t divisor) {
  auto& changes = impl_->changes;
  while (!changes.empty() && changes.back().at >= at) changes.pop_back();
  changes.push_back({at, divisor});
}

bool SpeakerSynth::silent() const {
  return impl_->changes.empty() && !impl_->oscillator.running() && impl_->fade == 0.0;
}

void SpeakerSynth::render(std::int16_t* out, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(count - done, kMaxBlock);
    impl_->renderBlock(out + done, n);
    done += n;
  }
}

}  // namespace tmz
