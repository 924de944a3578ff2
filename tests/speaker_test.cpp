// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker's sound: the synthesiser's wave, and tunes played headless
// into a WAV file, measured for pitch and timing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/speaker_recorder.h"
#include "host/speaker_synth.h"
#include "presentation/music.h"
#include "presentation/pc.h"
#include "support/game_folder.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

constexpr int kRate = 44100;

double samplesOf(MachineTime t) { return cyclesToSeconds(t) * kRate; }
MachineTime cyclesOfTicks(std::uint64_t ticks) { return ticks * kPlayerTickCycles; }

std::vector<std::int16_t> render(SpeakerSynth& synth, std::size_t count) {
  std::vector<std::int16_t> out(count);
  // Odd block sizes, as an audio callback may ask for.
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min<std::size_t>(count - done, 333);
    synth.render(out.data() + done, n);
    done += n;
  }
  return out;
}

// The level of the component at `hz` in samples [from, to), as the
// amplitude of a sine.
double levelAt(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double hz) {
  double re = 0, im = 0;
  const std::size_t n = to - from;
  for (std::size_t i = 0; i < n; ++i) {
    // A Hann window keeps strong neighbours from leaking in.
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
    re += w * s[from + i] * std::cos(phase);
    im += w * s[from + i] * std::sin(phase);
  }
  return 4.0 * std::hypot(re, im) / static_cast<double>(n);
}

int peakOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}

TEST(SpeakerSynth, HighNotesDoNotAlias) {
  // C6 (divisor 285, 4186.6 Hz): a plain square wave at 44.1 kHz would fold
  // its 7th and 11th harmonics down to about 14.8 kHz and 1.95 kHz.
  SpeakerSynth synth(kRate);
  synth.change(0, 285);
  const std::vector<std::int16_t> s = render(synth, kRate / 2);
  const double f = static_cast<double>(kInputClockHz) / 285;
  const double fundamental = levelAt(s, 4410, 22050, f);
  EXPECT_GT(fundamental, 1000.0);
  for (const int harmonic : {7, 9, 11, 13}) {
    const double folded = std::abs(kRate - harmonic * f);
    EXPECT_LT(levelAt(s, 4410, 22050, folded), fundamental * 0.003) << "harmonic " << harmonic;
  }
  // The harmonics that belong to the wave are there (about 1/3, 1/5).
  EXPECT_NEAR(levelAt(s, 4410, 22050, 3 * f) / fundamental, 1.0 / 3, 0.05);
}

TEST(SpeakerSynth, ComfortableLevelNoClicksNoDc) {
  SpeakerSynth synth(kRate);
  const MachineTime on = kInputClockHz / 10, off = kInputClockHz / 2;
  synth.change(on, 2711);  // 440 Hz
  synth.change(off, 0);
  const std::vector<std::int16_t> s = render(synth, kRate);
  const auto onAt = static_cast<std::size_t>(samplesOf(on)), offAt = static_cast<std::size_t>(samplesOf(off));

  EXPECT_EQ(peakOf(s, 0, onAt - 20), 0);
  const int peak = peakOf(s, onAt, offAt);
  EXPECT_GT(peak, 0.20 * 32767);
  EXPECT_LT(peak, 0.30 * 32767);
  // The tone fades in and out over a millisecond or two instead of jumping.
  EXPECT_LT(peakOf(s, onAt - 20, onAt + 10), peak / 4);
  EXPECT_GT(peakOf(s, onAt + 100, onAt + 200), peak * 9 / 10);
  EXPECT_LT(peakOf(s, offAt + 60, offAt + 80), peak / 4);
  // No DC: a whole number of periods averages to nothing, and the output
  // settles to silence after the tone.
  const std::size_t periods = 100 * kRate / 440;
  double sum = 0;
  for (std::size_t i = onAt + 441; i < onAt + 441 + periods; ++i) sum += s[i];
  EXPECT_LT(std::abs(sum / static_cast<double>(periods)), 0.002 * peak);
  EXPECT_LT(peakOf(s, offAt + 2205, s.size()), 40);
}

TEST(SpeakerSynth, InaudibleDivisorsAreSilenceAndLaterChangesGiveWay) {
  SpeakerSynth synth(kRate);
  synth.change(0, kSilentDivisor);
  synth.change(kInputClockHz / 10, 2711);
  synth.change(kInputClockHz / 5, 0);     // announced off ...
  synth.change(kInputClockHz / 5, 1355);  // ... gives way to the next tone
  synth.change(kInputClockHz * 3 / 10, 1000);
  synth.change(kInputClockHz / 4, 0);  // cuts off what was announced after it
  const std::vector<std::int16_t> s = render(synth, kRate / 2);
  EXPECT_EQ(peakOf(s, 0, 4400), 0);
  EXPECT_GT(levelAt(s, 4500, 8800, 440.0), 1000.0);
  EXPECT_GT(levelAt(s, 8900, 11000, 880.5), 1000.0);
  EXPECT_LT(peakOf(s, 11200, s.size()), 40);
}

TEST(SpeakerSynth, SilenceIsTheSameWhateverTheBlocks) {
  // Tones with silences long enough for the high-pass to settle: a long
  // block of silence is filled at once, a short one sample by sample, and
  // the tones after it come out the same to the last bit.
  const auto play = [](std::size_t block) {
    SpeakerSynth synth(kRate);
    const MachineTime second = kInputClockHz;
    synth.change(second / 20, 2711);
    synth.change(second / 10, 0);
    synth.change(second, 1355);
    synth.change(second + second / 7, 0);
    synth.change(second * 2, 4000);
    synth.change(second * 2 + second / 3, 0);
    std::vector<std::int16_t> out(static_cast<std::size_t>(kRate) * 3);
    for (std::size_t done = 0; done < out.size(); done += block) {
      synth.render(out.data() + done, std::min(block, out.size() - done));
    }
    return out;
  };
  const std::vector<std::int16_t> reference = play(1);
  EXPECT_GT(peakOf(reference, kRate * 2, kRate * 2 + kRate / 4), 0.2 * 32767);
  for (const std::size_t block : {7, 256, 4096, 10000}) EXPECT_EQ(play(block), reference) << "blocks of " << block;
}

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

Wav readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  Wav wav;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
  const auto u16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(u16(at)) | (static_cast<std::size_t>(u16(at + 2)) << 16);
  };
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = u32(at + 4);
    if (id == "fmt ") {
      wav.channels = u16(at + 10);
      wav.rate = static_cast<int>(u32(at + 12));
      wav.bits = u16(at + 22);
    } else if (id == "data") {
      wav.samples.resize(size / 2);
      std::memcpy(wav.samples.data(), bytes.data() + at + 8, wav.samples.size() * 2);
    }
    at += 8 + size;
  }
  return wav;
}

// A stretch of sound: first and last sample above half the peak level.
struct Segment {
  std::size_t begin, end;
};

std::vector<Segment> soundingSegments(const std::vector<std::int16_t>& s) {
  const int threshold = peakOf(s, 0, s.size()) * 45 / 100;
  constexpr std::size_t kBridge = 30;  // the wave's own zero crossings
  std::vector<Segment> out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(int{s[i]}) < threshold) continue;
    if (!out.empty() && i - out.back().end <= kBridge) {
      out.back().end = i;
    } else {
      out.push_back({i, i});
    }
  }
  return out;
}

// The frequency from rising zero crossings inside a segment.
double frequencyIn(const std::vector<std::int16_t>& s, const Segment& seg) {
  const std::size_t margin = kRate / 200;
  std::vector<double> rises;
  for (std::size_t i = seg.begin + margin; i + 1 < seg.end - margin; ++i) {
    if (s[i] < 0 && s[i + 1] >= 0)
      rises.push_back(static_cast<double>(i) + s[i] / static_cast<double>(s[i] - s[i + 1]));
  }
  if (rises.size() < 2) return 0;
  return kRate * static_cast<double>(rises.size() - 1) / (rises.back() - rises.front());
}

TEST(SpeakerRecording, HeadlessTuneHasItsPitchesAndLengths) {
  GameFolder folder;
  const std::string path = (folder.path() / "tune.wav").string();
  const char* const tune = "mbl8cdp8eg>c<";
  constexpr MachineTime kStart = 54321;
  {
    HeadlessHost host(parseScript("wait 5000\n", "test"), 0);  // the script ends after the tune
    host.recordSpeaker(path);
    Pc pc(host);
    sleepUntil(pc, kStart);
    playMusic(pc, tune);
    playTone(pc, 37, 5);
    sleepUntil(pc, kStart + kInputClockHz * 2);
    host.finish();
  }
  const Wav wav = readWav(path);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.rate, kRate);
  EXPECT_EQ(wav.bits, 16);

  // The tones as the player plays them: from the tick after the start, one
  // after another, with the pause and rest records silent between them.
  struct Tone {
    MachineTime start;
    std::uint64_t ticks;
    double hz;
  };
  std::vector<Tone> expected;
  MusicState state;
  std::uint64_t tick = 1;
  for (const SoundRecord& r : readMusicText(state, tune).records) {
    if (r.kind == SoundKind::Tone)
      expected.push_back({kStart + cyclesOfTicks(tick), r.ticks, static_cast<double>(kInputClockHz) / r.divisor});
    tick += r.ticks;
  }
  expected.push_back({kStart + cyclesOfTicks(tick), 165, static_cast<double>(kInputClockHz) / (kPitchClock / 37)});

  const std::vector<Segment> segments = soundingSegments(wav.samples);
  ASSERT_EQ(segments.size(), expected.size());
  const double tickSamples = samplesOf(kPlayerTickCycles);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("tone " + std::to_string(i));
    const Tone& e = expected[i];
    const Segment& seg = segments[i];
    EXPECT_NEAR(frequencyIn(wav.samples, seg), e.hz, e.hz * 0.01);
    EXPECT_NEAR(static_cast<double>(seg.begin), samplesOf(e.start), tickSamples);
    EXPECT_NEAR(static_cast<double>(seg.end - seg.begin), samplesOf(cyclesOfTicks(e.ticks)), tickSamples);
  }
}

}  // namespace
}  // namespace tmz::test
