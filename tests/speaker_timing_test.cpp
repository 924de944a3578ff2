// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window host's speaker puts its changes on the sound device's
// stream: one lead behind machine time, through the drift of the device's
// clock and the jitter of its callbacks, without losing or reordering a
// change.
#include "host/speaker_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tmz {
namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 256;
constexpr double kPeriod = static_cast<double>(kBuffer) * kInputClockHz / kRate;  // in cycles
constexpr MachineTime kLead = static_cast<MachineTime>(kPeriod) + millisecondsToCycles(4);

struct Heard {
  std::size_t placedAt;    // the callback that placed the change
  std::size_t renderedAt;  // the callback whose buffer holds its sample
  double lagMs;            // from its machine time to that callback
  MachineTime stream;
};

// A device whose clock runs `drift` times the system clock's pace, with
// callbacks up to 1 ms early or late; a change every 37 ms, each announced
// half a millisecond after its machine time.
std::vector<Heard> simulate(double drift, bool silentBetween) {
  SpeakerTiming timing(kRate, kLead);
  std::vector<MachineTime> changes;
  for (MachineTime t = millisecondsToCycles(200); t < millisecondsToCycles(60'000); t += millisecondsToCycles(37)) {
    changes.push_back(t);
  }
  const MachineTime announced = millisecondsToCycles(1) / 2;
  std::vector<Heard> heard;
  std::vector<double> callbackTimes;
  std::size_t next = 0;
  std::uint32_t noise = 12345;
  const auto callbacks = static_cast<std::size_t>(static_cast<double>(millisecondsToCycles(61'000)) / kPeriod);
  for (std::size_t k = 0; k < callbacks; ++k) {
    noise = noise * 1103515245u + 12345u;
    const double jitter = (static_cast<double>(noise >> 16 & 0x7FFF) / 0x7FFF - 0.5) * 2.0 * millisecondsToCycles(1);
    const double now = static_cast<double>(k) * kPeriod / drift + jitter + millisecondsToCycles(30);
    callbackTimes.push_back(now);
    const auto nowCycles = static_cast<MachineTime>(std::max(0.0, now));
    const MachineTime earliest =
        next < changes.size() && changes[next] + announced <= nowCycles ? changes[next] : kNever;
    timing.atCallback(nowCycles, k * kBuffer, earliest, silentBetween && k % 8 < 4);
    for (; next < changes.size() && changes[next] + announced <= nowCycles; ++next) {
      const MachineTime stream = timing.place(changes[next]);
      heard.push_back({k, static_cast<std::size_t>(static_cast<double>(stream) / kPeriod), 0, stream});
    }
    // Lags are known once the callback that renders a change has come.
    for (Heard& h : heard) {
      if (h.lagMs == 0 && h.renderedAt <= k) {
        const std::size_t i = static_cast<std::size_t>(&h - heard.data());
        h.lagMs = (callbackTimes[h.renderedAt] - static_cast<double>(changes[i])) * 1000.0 / kInputClockHz;
      }
    }
  }
  return heard;
}

TEST(SpeakerTiming, ChangesSoundOneLeadLateThroughDriftAndJitterInOrderAndOnTime) {
  for (const double drift : {1.0, 1.002, 0.998}) {
    for (const bool silentBetween : {false, true}) {
      const std::vector<Heard> heard = simulate(drift, silentBetween);
      ASSERT_GT(heard.size(), 1000u);
      int late = 0;
      for (std::size_t i = 0; i < heard.size(); ++i) {
        // Placed no later than the callback that plays it.
        late += heard[i].placedAt > heard[i].renderedAt;
        if (i > 0) {
          ASSERT_GT(heard[i].stream, heard[i - 1].stream) << "change " << i << ", drift " << drift;
        }
        // The lead plus jitter and the drift let grow: under 20 ms in all.
        ASSERT_LT(heard[i].lagMs, 20.0) << "change " << i << ", drift " << drift;
        ASSERT_GT(heard[i].lagMs, 0.0) << "change " << i << ", drift " << drift;
      }
      EXPECT_EQ(late, 0) << "drift " << drift << (silentBetween ? ", silences between" : "");
    }
  }
}

TEST(SpeakerTiming, AfterTheDeviceReopensATuneThatWaitedKeepsItsPace) {
  SpeakerTiming timing(kRate, kLead);
  timing.atCallback(millisecondsToCycles(10), 0, kNever, true);
  timing.restart();
  // The device took 50 ms to come back; the tune's first note was due
  // 40 ms ago, its second 10 ms after that.
  const MachineTime now = millisecondsToCycles(1000);
  const MachineTime first = now - millisecondsToCycles(40), second = first + millisecondsToCycles(10);
  timing.atCallback(now, 9600, first, false);
  const MachineTime a = timing.place(first), b = timing.place(second);
  EXPECT_EQ(a, static_cast<MachineTime>(std::llround(9600 * static_cast<double>(kInputClockHz) / kRate)));
  EXPECT_NEAR(static_cast<double>(b - a), static_cast<double>(millisecondsToCycles(10)), 2);
}

}  // namespace
}  // namespace tmz
