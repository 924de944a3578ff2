// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker on the AudioWorklet's thread, rendered as a browser does: a
// few quanta back to back for each buffer of its device, all at one wall
// time. Changes posted at their machine time keep their rhythm, none comes
// too late, and each lags its machine time by no more than the margin, one
// device buffer and a quantum, also after the stream stood still.
#include "host/web/worklet_speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tmz {
namespace {

constexpr int kRate = 44100;

MachineTime samplesToCycles(std::uint64_t samples) { return samples * kInputClockHz / kRate; }

struct Device {
  std::size_t bufferSamples;  // one device buffer, rendered at one wall time
};

class BrowserRendering {
 public:
  BrowserRendering(WorkletSpeaker& speaker, Device device) : speaker_(speaker), device_(device) {}

  // Plays until machine time `until`, posting each change as the machine
  // reaches it; at each buffer's wall time the quanta that keep the stream
  // a buffer ahead are rendered (three or four for 441 samples).
  void playUntil(MachineTime until, std::vector<SpeakerChange>& changes) {
    while (wall() < until) {
      ++buffers_;
      while (!changes.empty() && changes.front().at <= wall()) {
        speaker_.change(changes.front().at, changes.front().divisor);
        changes.erase(changes.begin());
      }
      while (rendered_ < buffers_ * device_.bufferSamples) {
        const float* out = speaker_.render(WorkletSpeaker::kQuantum, wall());
        samples.insert(samples.end(), out, out + WorkletSpeaker::kQuantum);
        rendered_ += WorkletSpeaker::kQuantum;
      }
      for (std::size_t i = 0; i < speaker_.lagCount(); ++i) lags.push_back(speaker_.lags()[i]);
      speaker_.clearLags();
    }
  }
  // The stream stands still (the context suspended) for `cycles`.
  void standStill(MachineTime cycles) {
    still_ += cycles;
    speaker_.restart();
  }
  MachineTime wall() const { return kStart + still_ + samplesToCycles(buffers_ * device_.bufferSamples); }

  std::vector<float> samples;
  std::vector<double> lags;

 private:
  static constexpr MachineTime kStart = millisecondsToCycles(3000);
  WorkletSpeaker& speaker_;
  Device device_;
  std::uint64_t buffers_ = 0;
  std::uint64_t rendered_ = 0;
  MachineTime still_ = 0;
};

// Where each tone starts in `samples`: a sound after at least 20 ms quiet.
std::vector<std::size_t> onsets(const std::vector<float>& samples) {
  std::vector<std::size_t> found;
  std::size_t quiet = kRate;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > 0.02f) {
      if (quiet > kRate / 50) found.push_back(i);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return found;
}

TEST(WorkletSpeaker, TonesKeepTheirRhythmAndLagByTheMarginAndOneDeviceBufferAtMost) {
  for (const Device device : {Device{441}, Device{512}, Device{1024}}) {
    SCOPED_TRACE(device.bufferSamples);
    WorkletSpeaker speaker(kRate);
    BrowserRendering browser(speaker, device);
    std::vector<SpeakerChange> none;
    browser.playUntil(browser.wall() + millisecondsToCycles(500), none);
    // Eight short tones 137 ms apart, at times no buffer lines up with.
    std::vector<SpeakerChange> changes;
    const MachineTime first = browser.wall() + millisecondsToCycles(33) + 17;
    for (int n = 0; n < 8; ++n) {
      const MachineTime at = first + n * millisecondsToCycles(137);
      changes.push_back({at, 1193182 / 880});
      changes.push_back({at + millisecondsToCycles(40), 0});
    }
    const std::size_t before = browser.samples.size();
    browser.playUntil(first + millisecondsToCycles(1300), changes);

    EXPECT_EQ(speaker.late(), 0u);
    ASSERT_EQ(browser.lags.size(), 16u);
    const double marginMs = cyclesToSeconds(WorkletSpeaker::kLeadMargin) * 1000;
    const double bufferMs = 1000.0 * static_cast<double>(device.bufferSamples) / kRate;
    // A buffer's last quantum may reach past its end.
    const double quantumMs = 1000.0 * WorkletSpeaker::kQuantum / kRate;
    for (double lag : browser.lags) {
      EXPECT_GE(lag, marginMs - 0.1);
      EXPECT_LE(lag, marginMs + bufferMs + quantumMs + 0.1);
    }
    const std::vector<float> played(browser.samples.begin() + static_cast<std::ptrdiff_t>(before),
                                    browser.samples.end());
    const std::vector<std::size_t> starts = onsets(played);
    ASSERT_EQ(starts.size(), 8u);
    for (std::size_t n = 1; n < starts.size(); ++n) {
      EXPECT_NEAR(static_cast<double>(starts[n] - starts[n - 1]), 0.137 * kRate, 0.0003 * kRate) << "tone " << n;
    }
  }
}

TEST(WorkletSpeaker, AfterTheStreamStoodStillAToneLagsAsBefore) {
  WorkletSpeaker speaker(kRate);
  BrowserRendering browser(speaker, Device{441});
  std::vector<SpeakerChange> none;
  browser.playUntil(browser.wall() + millisecondsToCycles(500), none);
  browser.standStill(millisecondsToCycles(5000));
  const MachineTime at = browser.wall() + millisecondsToCycles(50) + 5;
  std::vector<SpeakerChange> changes{{at, 1193182 / 440}, {at + millisecondsToCycles(100), 0}};
  browser.playUntil(at + millisecondsToCycles(300), changes);
  EXPECT_EQ(speaker.late(), 0u);
  ASSERT_EQ(browser.lags.size(), 2u);
  // The margin, a buffer of 441 samples (10 ms) and a quantum (2.9 ms).
  for (double lag : browser.lags) EXPECT_LE(lag, cyclesToSeconds(WorkletSpeaker::kLeadMargin) * 1000 + 13.1);
}

}  // namespace
}  // namespace tmz
