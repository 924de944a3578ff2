// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard, waits, the timer event, the clock and random numbers.
#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace tmz::test {
namespace {

// Machine time of a clock tick counted from zero: at 65 536 cycles a tick, tick 18 falls at cycle
// 1 179 648, about 0.989 s.
constexpr MachineTime tickTime(std::uint64_t tick) { return tick * kClockTickCycles; }

TEST(Keyboard, ReadKeyGivesKeyTexts) {
  TestPc t("key up a enter f1\nwait 1000\n");
  Pc& pc = *t;
  idle(pc);  // the keys arrive one per wait
  for (int i = 0; i < 4; ++i) idle(pc);
  // Keys without a character read as two bytes, NUL and a code. The length is passed because a
  // plain literal would end at the NUL.
  EXPECT_EQ(readKey(pc), std::string("\0H", 2));
  EXPECT_EQ(readKey(pc), "a");
  EXPECT_EQ(readKey(pc), "\r");
  EXPECT_EQ(readKey(pc), std::string("\0;", 2));
  EXPECT_EQ(readKey(pc), "");
}

// Both a and b are due at time zero, so reading finds them before any idle; c is due only 100 ms
// later and needs the clock to move.
TEST(Keyboard, KeysDueTogetherReachThePollPointsWithoutAWait) {
  TestPc t("key a b\nwait 100\nkey c\nwait 1000\n");
  Pc& pc = *t;
  EXPECT_EQ(readKey(pc), "a");
  EXPECT_EQ(readKey(pc), "b");
  EXPECT_EQ(readKey(pc), "");
  idle(pc);
  idle(pc);
  EXPECT_EQ(readKey(pc), "c");
}

TEST(Keyboard, BufferHoldsFifteenKeys) {
  TestPc t("type abcdefghijklmnopq\nwait 1000\n");
  Pc& pc = *t;
  for (int i = 0; i < 20; ++i) idle(pc);
  std::string typed;
  for (std::string k = readKey(pc); !k.empty(); k = readKey(pc)) typed += k;
  // Seventeen letters are typed and nothing is read meanwhile: the first fifteen stay in order,
  // and p and q are lost.
  EXPECT_EQ(typed, "abcdefghijklmno");
}

TEST(WaitForKey, KeysAlreadyWaitingDoNotEndIt) {
  TestPc t("key a\nwait 500\nkey b\nwait 1000\n");
  Pc& pc = *t;
  idle(pc);
  // A limit of 0 sets no time limit. The a already in the buffer is passed over, b ends the wait
  // at 500 ms, and both are still there to read.
  waitForKey(pc, 0);
  EXPECT_EQ(pc.host.now(), millisecondsToCycles(500));
  EXPECT_EQ(readKey(pc), "a");
  EXPECT_EQ(readKey(pc), "b");
}

TEST(WaitForKey, LimitIsCountedInClockTicks) {
  struct Case {
    int seconds;
    std::uint64_t ticks;
  };
  // A second is about 18.2 ticks, and the limit is rounded to the nearest whole tick: 3 s is 54.6
  // ticks, so 55, while 2 s is 36.4, so 36.
  for (const Case& c : {Case{1, 18}, Case{2, 36}, Case{3, 55}, Case{5, 91}}) {
    TestPc t("wait 60000\n");
    Pc& pc = *t;
    waitForKey(pc, c.seconds);
    EXPECT_EQ(pc.host.now(), tickTime(c.ticks)) << c.seconds;
    EXPECT_EQ(secondsToTicks(c.seconds), static_cast<std::int64_t>(c.ticks));
  }
}

// Shift cuts the one-second limit short at 300 ms although it gives no key text to read.
TEST(WaitForKey, ShiftEndsItAndLeavesTheBufferEmpty) {
  TestPc t("wait 300\nkey shift\nwait 1000\n");
  Pc& pc = *t;
  waitForKey(pc, 1);
  EXPECT_EQ(pc.host.now(), millisecondsToCycles(300));
  EXPECT_EQ(readKey(pc), "");
}

TEST(WaitForKey, TimerOccurrenceEndsItOnlyWhileOn) {
  int runs = 0;
  {
    TestPc t("wait 5000\nkey x\nwait 1000\n");
    Pc& pc = *t;
    timerArm(pc, 1, [&runs] { ++runs; });
    timerOn(pc);
    waitForKey(pc, 0);
    EXPECT_EQ(pc.host.now(), tickTime(18));
    EXPECT_EQ(runs, 0);  // no handler inside the wait
    pollEvents(pc);
    EXPECT_EQ(runs, 1);
  }
  // Stopped, or armed but never switched on: the interval passes at tick 18 in both cases, yet
  // only the key at 3000 ms ends the wait.
  for (bool stopped : {true, false}) {
    TestPc t("wait 3000\nkey x\nwait 1000\n");
    Pc& pc = *t;
    timerArm(pc, 1, [&runs] { ++runs; });
    if (stopped) timerStop(pc);
    waitForKey(pc, 0);
    EXPECT_EQ(pc.host.now(), millisecondsToCycles(3000)) << stopped;
  }
}

TEST(TimerEvent, FiresEveryIntervalAtPollPoints) {
  TestPc t("wait 20000\n");
  Pc& pc = *t;
  std::vector<std::uint64_t> at;
  timerArm(pc, 1, [&] { at.push_back(pc.clock.ticks); });
  timerOn(pc);
  while (pc.host.now() < millisecondsToCycles(3000)) {
    pollEvents(pc);
    idle(pc);
  }
  // Each interval is a whole 18 ticks, so the third falls on tick 54, just before the loop ends at
  // 3000 ms (tick 54.6).
  EXPECT_EQ(at, (std::vector<std::uint64_t>{18, 36, 54}));
}

TEST(TimerEvent, ArmingRestartsTheCountdown) {
  TestPc t("wait 20000\n");
  Pc& pc = *t;
  int runs = 0;
  timerOn(pc);
  for (int i = 0; i < 10; ++i) {
    timerArm(pc, 1, [&runs] { ++runs; });
    // 500 ms is about 9 ticks, half the interval, so each new arming comes before the countdown
    // can end, though five seconds pass in all.
    sleepUntil(pc, pc.host.now() + millisecondsToCycles(500));
    pollEvents(pc);
  }
  EXPECT_EQ(runs, 0);
}

TEST(TimerEvent, StoppedRemembersOneOccurrence) {
  TestPc t("wait 20000\n");
  Pc& pc = *t;
  int runs = 0;
  timerArm(pc, 1, [&runs] { ++runs; });
  timerStop(pc);
  sleepUntil(pc, tickTime(40));  // two intervals
  pollEvents(pc);
  EXPECT_EQ(runs, 0);
  // Switching on does not call the handler itself; the remembered occurrence waits for the next
  // poll. Ticks 18 and 36 both passed, but they make one run, not two.
  timerOn(pc);
  EXPECT_EQ(runs, 0);
  pollEvents(pc);
  EXPECT_EQ(runs, 1);
  pollEvents(pc);
  EXPECT_EQ(runs, 1);
}

TEST(TimerEvent, OffDropsWhatWasRememberedAndRestartsTheCountdown) {
  TestPc t("wait 20000\n");
  Pc& pc = *t;
  int runs = 0;
  timerArm(pc, 1, [&runs] { ++runs; });
  timerStop(pc);
  sleepUntil(pc, tickTime(20));
  timerOff(pc);
  timerOn(pc);
  pollEvents(pc);
  EXPECT_EQ(runs, 0);
  // The countdown starts afresh at tick 20, so it ends at 38. Had the old one gone on, the handler
  // would have run at tick 36.
  sleepUntil(pc, tickTime(37));
  pollEvents(pc);
  EXPECT_EQ(runs, 0);
  sleepUntil(pc, tickTime(38));
  pollEvents(pc);
  EXPECT_EQ(runs, 1);
}

TEST(TimerEvent, HandlerNeverRunsInsideItself) {
  TestPc t("wait 20000\n");
  Pc& pc = *t;
  int depth = 0, maxDepth = 0, runs = 0;
  timerArm(pc, 1, [&] {
    ++runs;
    maxDepth = std::max(maxDepth, ++depth);
    // A long handler: a second interval passes while it runs.
    sleepUntil(pc, pc.host.now() + tickTime(20));
    // The handler began at tick 18 and slept to 38, past the occurrence at 36. This poll must not
    // enter it again, only leave that occurrence remembered.
    pollEvents(pc);
    --depth;
  });
  timerOn(pc);
  sleepUntil(pc, tickTime(18));
  pollEvents(pc);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(pc.timer.state, TimerEvent::State::On);
  pollEvents(pc);  // the occurrence remembered meanwhile
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(maxDepth, 1);
}

// The end of a handler normally leaves the event on, as the test above checks; here that must not
// undo the handler's own timerOff.
TEST(TimerEvent, HandlerThatSwitchesOffStaysOff) {
  TestPc t("wait 20000\n");
  Pc& pc = *t;
  int runs = 0;
  timerArm(pc, 1, [&] {
    ++runs;
    timerOff(pc);
  });
  timerOn(pc);
  sleepUntil(pc, tickTime(100));
  pollEvents(pc);
  sleepUntil(pc, tickTime(200));
  pollEvents(pc);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(pc.timer.state, TimerEvent::State::Off);
}

TEST(TimerEvent, OnBeforeTheFirstArmCountsNothing) {
  TestPc t("wait 20000\n");
  Pc& pc = *t;
  int runs = 0;
  timerOn(pc);  // as the first apple does, just before arming
  sleepUntil(pc, tickTime(3));
  timerArm(pc, 1, [&runs] { ++runs; });
  pollEvents(pc);
  EXPECT_EQ(runs, 0);
  // The countdown runs from the arming at tick 3, not from timerOn at tick 0, so it ends at tick
  // 21.
  sleepUntil(pc, tickTime(3 + 18));
  pollEvents(pc);
  EXPECT_EQ(runs, 1);
}

TEST(Random, SequenceFromTheStartSeed) {
  TestPc t;
  Pc& pc = *t;
  const std::uint32_t seeds[] = {11837123, 8949370, 9722709};
  const float values[] = {0.7055475f, 0.5334240f, 0.5795186f};
  for (int i = 0; i < 3; ++i) {
    const float r = randomUnit(pc);
    // The seed moves on first and the result is the new seed over 2^24: 11837123 / 16777216 =
    // 0.7055475.
    EXPECT_EQ(pc.randomSeed, seeds[i]);
    EXPECT_EQ(r, static_cast<float>(seeds[i]) / 16777216.0f);
    EXPECT_NEAR(r, values[i], 1e-7);
  }
}

TEST(Random, SeedSetsTheMiddleSixteenBits) {
  TestPc t;
  Pc& pc = *t;
  pc.randomSeed = 0xABCDEF;
  seedRandom(pc, 0.0);
  EXPECT_EQ(pc.randomSeed, 0x0000EFu);
  seedRandom(pc, 45296.5);
  // The low byte EF survives both calls. As a double, 45296.5 begins with the 16-bit words 40E6
  // and 1E10, whose exclusive or is 5EF6.
  EXPECT_EQ(pc.randomSeed, 0x5EF6EFu);
}

// The start time is given in hundredths of a second since midnight. Elapsed time is cut to whole
// hundredths, not rounded: 98.87 adds 0.98 to 43234.56.
TEST(Clock, TimerSecondsFollowsTheClockTicks) {
  TestPc t("wait 10000\n", 12 * 360000 + 3456);  // 12:00:34.56
  Pc& pc = *t;
  EXPECT_EQ(timerSeconds(pc), 43234.56f);
  sleepUntil(pc, tickTime(18) + 100);
  // 18 ticks are 0.9887 s: 98 hundredths.
  EXPECT_EQ(timerSeconds(pc), 43235.54f);
}

}  // namespace
}  // namespace tmz::test
