// SPDX-License-Identifier: GPL-3.0-or-later
// The page's speaker: the synthesiser's tones, a fixed latency behind
// machine time.
#include "host/web/web_speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tmz {
namespace {

// The first sample index of `samples` that is not silent.
std::size_t firstSound(const std::vector<float>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 0.01f) return i;
  }
  return samples.size();
}

TEST(WebSpeaker, AToneSoundsTheLatencyAfterItsMachineTimeAndStops) {
  constexpr int kRate = 48000;
  const MachineTime start = millisecondsToCycles(5000);  // the page's audio starts late in the game
  WebSpeaker speaker(kRate, start);
  speaker.change(start + millisecondsToCycles(100), 1193182 / 440);
  speaker.change(start + millisecondsToCycles(300), 0);

  std::vector<float> samples;
  std::vector<float> block(1024);
  for (MachineTime t = start; samples.size() < kRate / 2; t += millisecondsToCycles(1024 * 1000 / kRate)) {
    speaker.render(block.data(), block.size(), t);
    samples.insert(samples.end(), block.begin(), block.end());
  }
  // 100 ms into the stream, and 60 ms of latency.
  const std::size_t first = firstSound(samples);
  EXPECT_NEAR(static_cast<double>(first), 0.160 * kRate, 0.002 * kRate);
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  EXPECT_GT(loudest, 0.1f);
  EXPECT_LE(loudest, 1.0f);
  // Silent again 200 ms later, once the fade is over.
  for (std::size_t i = static_cast<std::size_t>(0.37 * kRate); i < samples.size(); ++i) {
    ASSERT_LT(std::abs(samples[i]), 0.01f) << "sample " << i;
  }
}

TEST(WebSpeaker, AfterTheStreamStoodStillAToneStillSoundsTheLatencyAfterItsTime) {
  constexpr int kRate = 48000;
  constexpr std::size_t kBlock = 128;
  constexpr MachineTime kLatency = millisecondsToCycles(15);
  WebSpeaker speaker(kRate, 0, kLatency);
  std::vector<float> block(kBlock);
  MachineTime t = 0;
  auto play = [&](std::size_t blocks, std::vector<float>* keep) {
    for (std::size_t i = 0; i < blocks; ++i) {
      speaker.render(block.data(), block.size(), t);
      if (keep) keep->insert(keep->end(), block.begin(), block.end());
      t += kBlock * kInputClockHz / kRate;
    }
  };
  play(kRate / kBlock, nullptr);    // a second of silence: the lead settles
  t += millisecondsToCycles(5000);  // the stream suspended for five seconds
  speaker.resync(t);
  const MachineTime toneAt = t + millisecondsToCycles(100);
  EXPECT_NEAR(speaker.leadMs(toneAt), 115, 1);
  speaker.change(toneAt, 1193182 / 440);
  std::vector<float> samples;
  play(kRate / 2 / kBlock, &samples);
  EXPECT_NEAR(static_cast<double>(firstSound(samples)), 0.115 * kRate, 0.003 * kRate);
}

}  // namespace
}  // namespace tmz
