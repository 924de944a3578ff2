#include "host/speaker_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <vector>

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
constexpr double kNoEvent = std::numeric_limits<double>::infinity();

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

struct Change {
  MachineTime at;
  std::uint32_t divisor;
};

}  // namespace

struct SpeakerSynth::Impl {
  explicit Impl(int rate)
      : sampleRate(rate),
        cyclesPerSample(static_cast<double>(kInputClockHz) / rate),
        highestAudibleHz(std::min(kHighestAudibleHz, 0.45 * rate)),
        fadeStep(1.0 / (kFadeSeconds * rate)),
        highPassPole(std::exp(-2.0 * std::numbers::pi * kHighPassHz / rate)),
        kernels(makeKernels()) {}

  int sampleRate;
  double cyclesPerSample;
  double highestAudibleHz;
  double fadeStep;
  double highPassPole;
  std::vector<StepKernel> kernels;

  std::deque<Change> changes;  // not yet placed, in time order

  // The stream: sample `pos` is the next one written. Every event before
  // sample `placed` has been placed: its steps in `delta`, its gains in `gain`.
  std::uint64_t pos = 0;
  std::uint64_t placed = 0;
  std::vector<double> delta;  // delta[i] belongs to sample pos + i
  std::vector<double> gain;   // gain[i] belongs to sample pos + i
  double wave = 0;            // the band-limited square wave, summed from delta

  // The oscillator.
  bool sounding = false;  // a tone is on (fading in or full)
  bool running = false;   // edges are being made (also while fading out)
  std::uint32_t divisor = 0;
  double halfPeriod = 0;  // cycles
  double nextEdge = 0;    // cycles
  double level = 0;       // the ideal square wave's level, -1 or +1
  double fade = 0;        // 0..1, linear; shaped when stored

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
    level += size;
  }

  // Gains of the samples before `end`, with the state as it is now.
  void fillGain(std::uint64_t end) {
    for (; placed < end; ++placed) {
      fade = sounding ? std::min(1.0, fade + fadeStep) : std::max(0.0, fade - fadeStep);
      if (!sounding && fade == 0.0) running = false;
      gain[placed - pos] = fade * fade * (3.0 - 2.0 * fade);
    }
  }

  void apply(const Change& c, double atCycles, double atSample) {
    if (!audible(c.divisor)) {
      sounding = false;  // the wave goes on while it fades out
      return;
    }
    if (!sounding || !running) {
      // A tone starts on a rising edge.
      if (level != 1.0) addStep(atSample, 1.0 - level);
      halfPeriod = c.divisor / 2.0;
      nextEdge = atCycles + halfPeriod;
    } else if (c.divisor != divisor) {
      // The counter reloads: the new half period runs from here.
      halfPeriod = c.divisor / 2.0;
      nextEdge = atCycles + halfPeriod;
    }
    divisor = c.divisor;
    sounding = true;
    running = true;
  }

  // Places every event before sample `end`.
  void placeUntil(std::uint64_t end) {
    delta.resize(end - pos + kHalfTaps + 1, 0.0);
    gain.resize(end - pos, 0.0);
    for (;;) {
      const double changeAt = changes.empty() ? kNoEvent
                                              : std::max(static_cast<double>(changes.front().at),
                                                         static_cast<double>(placed) * cyclesPerSample);
      const double edgeAt = running ? nextEdge : kNoEvent;
      const double at = std::min(changeAt, edgeAt);
      const double atSample = at / cyclesPerSample;
      if (!(atSample < static_cast<double>(end))) break;
      fillGain(std::min(end, static_cast<std::uint64_t>(std::ceil(atSample))));
      if (changeAt <= edgeAt) {
        apply(changes.front(), at, atSample);
        changes.pop_front();
      } else if (running) {
        addStep(atSample, -2.0 * level);
        nextEdge += halfPeriod;
      }
    }
    fillGain(end);
  }
};

SpeakerSynth::SpeakerSynth(int sampleRate) : impl_(std::make_unique<Impl>(sampleRate)) {}
SpeakerSynth::~SpeakerSynth() = default;

int SpeakerSynth::sampleRate() const { return impl_->sampleRate; }

void SpeakerSynth::change(MachineTime at, std::uint32_t divisor) {
  std::deque<Change>& changes = impl_->changes;
  while (!changes.empty() && changes.back().at >= at) changes.pop_back();
  changes.push_back({at, divisor});
}

void SpeakerSynth::render(std::int16_t* out, std::size_t count) {
  Impl& s = *impl_;
  s.placeUntil(s.pos + count + kHalfTaps);
  for (std::size_t i = 0; i < count; ++i) {
    s.wave += s.delta[i];
    const double x = s.wave * s.gain[i] * kAmplitude;
    const double y = x - s.lastIn + s.highPassPole * s.lastOut;
    s.lastIn = x;
    s.lastOut = y;
    out[i] = static_cast<std::int16_t>(std::clamp(std::lround(y * 32767.0), -32767L, 32767L));
  }
  s.delta.erase(s.delta.begin(), s.delta.begin() + static_cast<std::ptrdiff_t>(count));
  s.gain.erase(s.gain.begin(), s.gain.begin() + static_cast<std::ptrdiff_t>(count));
  s.pos += count;
}

}  // namespace tmz
