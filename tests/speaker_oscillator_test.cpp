// SPDX-License-Identifier: GPL-3.0-or-later
// Timer channel 2's square wave: where its edges fall for a sequence of
// divisor changes.
#include "host/speaker_oscillator.h"

#include <gtest/gtest.h>

#include <vector>

namespace tmz::test {
namespace {

struct Edge {
  double at;
  double step;
  bool operator==(const Edge&) const = default;
};

// The edges before `until`.
std::vector<Edge> edgesUntil(SpeakerOscillator& osc, double until) {
  std::vector<Edge> edges;
  while (osc.nextEdge() < until) {
    const double at = osc.nextEdge();
    edges.push_back({at, osc.takeEdge()});
  }
  return edges;
}

TEST(SpeakerOscillator, ToneStartsRisingAndEdgesFallEveryHalfPeriod) {
  SpeakerOscillator osc;
  EXPECT_EQ(osc.nextEdge(), SpeakerOscillator::kNoEdge);
  EXPECT_EQ(osc.set(1000, 2711), 1.0);  // from the rest level 0 up to +1
  // An odd divisor has a half period of a fraction of a cycle.
  EXPECT_EQ(edgesUntil(osc, 6500), (std::vector<Edge>{{2355.5, -2}, {3711, 2}, {5066.5, -2}, {6422, 2}}));
  EXPECT_EQ(osc.level(), 1.0);
}

TEST(SpeakerOscillator, NewDivisorReloadsTheCounterAndTheSameOneChangesNothing) {
  SpeakerOscillator osc;
  osc.set(0, 1000);
  ASSERT_EQ(edgesUntil(osc, 1200), (std::vector<Edge>{{500, -2}, {1000, 2}}));
  EXPECT_EQ(osc.set(1200, 1000), 0.0);  // the wave goes on as it was
  EXPECT_EQ(osc.nextEdge(), 1500);
  EXPECT_EQ(osc.set(1200, 400), 0.0);  // no edge at the change; 200 cycles from it
  EXPECT_EQ(edgesUntil(osc, 1700), (std::vector<Edge>{{1400, -2}, {1600, 2}}));
}

TEST(SpeakerOscillator, OffRunsTheWaveOnUntilHaltedAndTheNextToneStartsAfresh) {
  SpeakerOscillator osc;
  osc.set(0, 1000);
  EXPECT_EQ(osc.set(700, 0), 0.0);
  EXPECT_FALSE(osc.sounding());
  EXPECT_EQ(edgesUntil(osc, 2100), (std::vector<Edge>{{500, -2}, {1000, 2}, {1500, -2}, {2000, 2}}));
  // The same divisor after off starts again at the change, on a rising
  // edge; the wave is high already, so there is no step.
  EXPECT_EQ(osc.set(2100, 1000), 0.0);
  EXPECT_EQ(edgesUntil(osc, 2700), (std::vector<Edge>{{2600, -2}}));
  osc.set(2700, 0);
  osc.halt();
  EXPECT_FALSE(osc.running());
  EXPECT_EQ(osc.nextEdge(), SpeakerOscillator::kNoEdge);
  // From the low level a tone starts with a step of 2.
  EXPECT_EQ(osc.set(4000, 300), 2.0);
  EXPECT_EQ(osc.nextEdge(), 4150);
}

}  // namespace
}  // namespace tmz::test
