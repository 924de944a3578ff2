// SPDX-License-Identifier: GPL-3.0-or-later
// The window host's game-thread side: machine time that moves only in waits.
#include "host/sdl/real_time_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/memory_files.h"
#include "host/sdl/thread_wake.h"

namespace tmz {
namespace {

struct WindowHost {
  SteadyMachineClock clock;
  MemoryFiles files;
  RealTimeHost host{clock, {}, 0, {}, {}, files};
};

TEST(RealTimeHost, MachineTimeHoldsWhileTheGameComputesAndEndsWaitsAtTheirDeadline) {
  WindowHost w;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::vector<KeyPress> keys;
  w.host.takeKeys(keys);
  EXPECT_EQ(w.host.now(), 0u);  // real time passed, machine time did not

  // The deadline lies in the past on the real clock: the wait ends at once,
  // exactly at it, not at the moment the thread looked.
  w.host.waitUntil(millisecondsToCycles(1), keys);
  EXPECT_EQ(w.host.now(), millisecondsToCycles(1));
  w.host.waitUntil(millisecondsToCycles(8), keys);
  EXPECT_EQ(w.host.now(), millisecondsToCycles(8));
  EXPECT_TRUE(keys.empty());
}

// The sleep the game thread takes: a wake since `seen` was read ends it at
// once, whether it came before the sleep began or during it (a lost one
// would sleep the hour out); a past deadline does not sleep at all.
TEST(ThreadWake, AWakeSinceTheCountWasReadEndsTheSleepAndAPastDeadlineDoesNotSleep) {
  ThreadWake wake;
  const auto hour = std::chrono::steady_clock::now() + std::chrono::hours(1);
  std::uint32_t seen = wake.seen();
  wake.wake();
  wake.sleepUntil(seen, hour);
  EXPECT_NE(wake.seen(), seen);

  seen = wake.seen();
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wake.wake();
  });
  while (wake.seen() == seen) wake.sleepUntil(seen, hour);  // a signal may end a sleep early
  waker.join();

  seen = wake.seen();
  wake.sleepUntil(seen, std::chrono::steady_clock::now() - std::chrono::seconds(1));
  EXPECT_EQ(wake.seen(), seen);
}

TEST(RealTimeHost, AKeyEndsAWaitNoLaterThanItsDeadline) {
  WindowHost w;
  std::vector<KeyPress> keys;
  w.host.waitUntil(millisecondsToCycles(1), keys);
  std::thread presser([&] { w.host.pressKey({'a', 30, false}); });
  const MachineTime deadline = w.clock.now() + millisecondsToCycles(60'000);
  w.host.waitUntil(deadline, keys);
  presser.join();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].charCode, 'a');
  EXPECT_GE(w.host.now(), millisecondsToCycles(1));
  EXPECT_LT(w.host.now(), deadline);

  // A key that arrives while the game computes is taken at the time the
  // last wait ended.
  const MachineTime before = w.host.now();
  w.host.pressKey({'b', 48, false});
  keys.clear();
  w.host.takeKeys(keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(w.host.now(), before);
}

TEST(RealTimeHost, PicturesGoToTheDisplayWhenTheGameWaitsAtMostOnePerFrame) {
  SteadyMachineClock clock;
  MemoryFiles files;
  int wakes = 0;
  RealTimeHost host(
      clock, {}, 0, {}, [&] { ++wakes; }, files);
  Picture drawn, shown;
  host.attachPicture(drawn);
  std::vector<KeyPress> keys;

  // Drawing and polling the keyboard hands nothing over: a step half drawn
  // is never presented.
  markDrawn(drawn, 0, 0);
  drawn.pixels[0] = 1;
  ++drawn.version;
  host.takeKeys(keys);
  EXPECT_FALSE(host.takeFrame(shown));

  // The wait that follows does, at once.
  host.waitUntil(millisecondsToCycles(1), keys);
  EXPECT_TRUE(host.takeFrame(shown));
  EXPECT_EQ(shown.pixels[0], 1);
  EXPECT_EQ(wakes, 1);

  // A second change in the same frame waits for the next frame. A wait
  // that ends in that frame leaves it to the game's next rest there, so it
  // goes out with what the game draws as it wakes, not in that one's place.
  markDrawn(drawn, 0, 0);
  drawn.pixels[0] = 2;
  ++drawn.version;
  host.waitUntil(millisecondsToCycles(2), keys);
  EXPECT_FALSE(host.takeFrame(shown));
  host.waitUntil(frameStart(1) + 1, keys);
  EXPECT_FALSE(host.takeFrame(shown));
  // A wait as short as the retrace window passes at once, at rest or not.
  host.waitUntil(frameStart(1) + 1 + FramePacer::kShortestSleep, keys);
  EXPECT_EQ(host.now(), frameStart(1) + 1 + FramePacer::kShortestSleep);
  EXPECT_FALSE(host.takeFrame(shown));
  markDrawn(drawn, 0, 0);
  drawn.pixels[1] = 3;
  ++drawn.version;
  host.waitUntil(frameStart(1) + 1000, keys);
  EXPECT_TRUE(host.takeFrame(shown));
  EXPECT_EQ(shown.pixels[0], 2);
  EXPECT_EQ(shown.pixels[1], 3);

  // A change that waits through a wait lasting past the next frame goes
  // out at that frame's start, inside the wait.
  markDrawn(drawn, 0, 0);
  drawn.pixels[0] = 4;
  ++drawn.version;
  host.waitUntil(frameStart(3) + 1, keys);
  EXPECT_TRUE(host.takeFrame(shown));
  EXPECT_EQ(shown.pixels[0], 4);

  const FrameStats stats = host.stats();
  EXPECT_EQ(stats.published, 3u);
  EXPECT_EQ(stats.overtaken, 0u);
}

TEST(RealTimeHost, TheDisplaysCopyFollowsEveryFrameFromTheChangesAlone) {
  // On a stepped clock, a frame a wait: the game draws here and there,
  // changes the palette once, and the display takes the frames only now
  // and then, so changes pile up between takes; its copy is the game's
  // picture each time, and the parts it is told of cover every difference.
  SteadyMachineClock clock{SteadyMachineClock::Stepped{}};
  MemoryFiles files;
  RealTimeHost host(clock, {}, 0, {}, {}, files);
  Picture drawn, shown, presented;
  host.attachPicture(drawn);
  std::vector<KeyPress> keys;
  std::vector<PictureRect> changed;
  const auto draw = [&](std::size_t at, std::uint8_t v) {
    const int row = static_cast<int>(at / kScreenWidth);
    markDrawn(drawn, row, row);
    drawn.pixels[at] = v;
    ++drawn.version;
  };
  for (int frame = 1; frame <= 40; ++frame) {
    draw(static_cast<std::size_t>(frame * 997) % drawn.pixels.size(), static_cast<std::uint8_t>(frame));
    if (frame % 7 == 0) draw(static_cast<std::size_t>(frame * 331) % drawn.pixels.size(), 200);
    if (frame == 20) {
      drawn.palette[5] = 63;
      ++drawn.version;
    }
    host.waitUntil(frameStart(static_cast<std::uint64_t>(frame)), keys);
    if (frame % 3 != 0) continue;
    ASSERT_TRUE(host.takeChanges(shown, changed));
    EXPECT_EQ(shown.pixels, drawn.pixels) << "frame " << frame;
    EXPECT_EQ(shown.palette, drawn.palette) << "frame " << frame;
    copyRects(shown, changed, presented);
    EXPECT_EQ(presented.pixels, shown.pixels) << "frame " << frame;
    changed.clear();
  }
}

// Passes (waits no key ends) run ahead of the real clock while the game has
// nothing new to show, and the host catches up wherever the player could
// tell: a look at the keyboard, a picture, a sound. On a stepped clock, real
// time moves only when the host sleeps.
TEST(RealTimeHost, PassesRunAheadOfTheClockUntilThePlayerCouldTell) {
  SteadyMachineClock clock{SteadyMachineClock::Stepped{}};
  MemoryFiles files;
  std::vector<MachineTime> soundedAt;  // the clock when each sound was set
  RealTimeHost host(
      clock, {}, 0, [&](MachineTime, std::uint32_t) { soundedAt.push_back(clock.now()); }, {}, files);
  const auto handed = [&] { return host.stats().published; };
  Picture drawn;
  host.attachPicture(drawn);
  std::vector<KeyPress> keys;

  host.passUntil(frameStart(1), keys);
  EXPECT_EQ(host.now(), frameStart(1));
  EXPECT_EQ(clock.now(), 0u);
  // A key pressed meanwhile is there once the game looks: the look waits
  // for the clock.
  host.pressKey({'a', 30, false});
  host.catchUp();
  EXPECT_EQ(clock.now(), frameStart(1));
  host.takeKeys(keys);
  ASSERT_EQ(keys.size(), 1u);

  // A picture drawn in a frame that has had none goes out at once, and the
  // pass runs on ahead.
  host.passUntil(frameStart(1) + 500, keys);
  ++drawn.version;
  host.passUntil(frameStart(2), keys);
  EXPECT_EQ(handed(), 1u);
  EXPECT_EQ(clock.now(), frameStart(1) + 500);
  EXPECT_EQ(host.now(), frameStart(2));
  // A second one in the same frame waits for the next frame's start, on the
  // clock.
  host.passUntil(frameStart(2) + 500, keys);
  ++drawn.version;
  host.passUntil(frameStart(2) + 700, keys);
  EXPECT_EQ(handed(), 2u);
  ++drawn.version;
  host.passUntil(frameStart(4), keys);
  EXPECT_EQ(handed(), 3u);
  EXPECT_EQ(clock.now(), frameStart(4));

  // A sound is set on the clock.
  host.passUntil(frameStart(5), keys);
  EXPECT_EQ(clock.now(), frameStart(4));
  host.setSpeaker(host.now(), 1000);
  ASSERT_EQ(soundedAt.size(), 1u);
  EXPECT_EQ(soundedAt[0], frameStart(5));
  // No further ahead than kMostAhead.
  const MachineTime far = host.now() + RealTimeHost::kMostAhead + 1;
  host.passUntil(far, keys);
  EXPECT_EQ(clock.now(), far);
  EXPECT_GT(host.stats().passedAhead, 0u);
}

// A process stopped while the game computes, between its waits, is held
// as a stop in a wait is: the next wait does not run the missed time.
TEST(RealTimeHost, AStopWhileTheGameComputesIsHeldAcross) {
  WindowHost w;
  std::vector<KeyPress> keys;
  w.host.waitUntil(millisecondsToCycles(1), keys);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // stopped, or computing for long
  const MachineTime before = w.host.now();
  w.host.waitUntil(before + millisecondsToCycles(20), keys);
  EXPECT_EQ(w.host.now(), before + millisecondsToCycles(20));
  EXPECT_EQ(w.host.stats().stalls, 1u);
  // Held: the real clock has the 200 ms behind machine time, so the next
  // frame's wait sleeps its time and is not over at once.
  const auto started = std::chrono::steady_clock::now();
  w.host.waitUntil(w.host.now() + millisecondsToCycles(30), keys);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(20));
}

TEST(RealTimeHost, ScriptActionsHappenAtTheirOwnMachineTimes) {
  SteadyMachineClock clock;
  MemoryFiles files;
  RealTimeHost host(clock, parseScript("wait 3\nkey x\nwait 1000\n", "test"), 0, {}, {}, files);
  std::vector<KeyPress> keys;
  host.waitUntil(millisecondsToCycles(500), keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(host.now(), millisecondsToCycles(3));
}

// The cycles of a stretch of real time, rounded up.
MachineTime cyclesOf(SteadyMachineClock::Clock::duration d) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return static_cast<MachineTime>(ns) * kInputClockHz / 1'000'000'000 + 1;
}

TEST(SteadyMachineClock, StandsStillWhilePausedAndRunsOnFromTheSameCycle) {
  SteadyMachineClock clock;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  clock.pause();
  const MachineTime held = clock.now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(clock.now(), held);
  const auto released = SteadyMachineClock::Clock::now();
  clock.resume();
  const MachineTime after = clock.now();
  const auto looked = SteadyMachineClock::Clock::now();
  // On from `held`, by no more than the real time since the release: the
  // hold's 30 ms are not counted.
  EXPECT_GE(after, held);
  EXPECT_LE(after - held, cyclesOf(looked - released));
  // Times to wake at lie on the moved clock.
  EXPECT_GT(clock.timeOf(after + millisecondsToCycles(1000)), looked);
}

TEST(MachineClock, AWakeUpFarLaterThanPlannedIsHeldAcross) {
  // A few frames late is a slow wake-up; more is a stall, all of it held.
  struct Case {
    MachineTime planned, real, stall;
  };
  const Case cases[] = {
      {1000, 900, 0},
      {1000, 1000 + kStallCycles, 0},
      {1000, 1001 + kStallCycles, 1001 + kStallCycles - 1000},
      {0, 3 * kInputClockHz, 3 * kInputClockHz},
      {kNever, 3 * kInputClockHz, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(stallAfter(c.planned, c.real), c.stall) << c.planned << " " << c.real;

  // On a clock of fake nanoseconds: a wait planned to end at 1 s wakes at
  // 4 s (the process was stopped); held from 1 s, the clock runs on from
  // there, and nothing of the 3 s counts.
  constexpr MachineClock::Nanos kSecond = 1'000'000'000;
  MachineClock clock(5 * kSecond);
  const MachineTime planned = clock.at(6 * kSecond);
  EXPECT_EQ(planned, kInputClockHz);
  clock.holdFrom(planned, 9 * kSecond);
  EXPECT_EQ(clock.at(9 * kSecond), planned);
  EXPECT_EQ(clock.at(10 * kSecond), 2 * kInputClockHz);
  // A clock not yet at the time, or paused, is left alone.
  clock.holdFrom(3 * kInputClockHz, 10 * kSecond);
  EXPECT_EQ(clock.at(10 * kSecond), 2 * kInputClockHz);
  clock.pause(10 * kSecond);
  clock.holdFrom(0, 12 * kSecond);
  clock.resume(12 * kSecond);
  EXPECT_EQ(clock.at(13 * kSecond), 3 * kInputClockHz);
}

TEST(RealTimeHost, APausedMachineKeepsItsKeysAndItsTimeUntilResumed) {
  WindowHost w;
  std::vector<KeyPress> keys;
  w.host.waitUntil(millisecondsToCycles(1), keys);
  w.host.pause(true);
  const MachineTime heldAt = w.clock.now();
  w.host.pressKey({'a', 30, false});
  // The key waits; the game computing meanwhile does not see it.
  w.host.takeKeys(keys);
  EXPECT_TRUE(keys.empty());

  // A wait of the held game ends only after the release, on the key, at
  // the time the hold left, plus what passed since the release.
  std::atomic<SteadyMachineClock::Clock::time_point> released{};
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = SteadyMachineClock::Clock::now();
    w.host.pause(false);
  });
  w.host.waitUntil(heldAt + millisecondsToCycles(60'000), keys);
  const auto returned = SteadyMachineClock::Clock::now();
  releaser.join();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].charCode, 'a');
  EXPECT_GE(w.host.now(), heldAt);
  EXPECT_LE(w.host.now() - heldAt, cyclesOf(returned - released.load()));
}

TEST(RealTimeHost, ClosingTheWindowEndsAPausedWait) {
  WindowHost w;
  w.host.pause(true);
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    w.host.close();
  });
  std::vector<KeyPress> keys;
  EXPECT_THROW(w.host.waitUntil(kNever, keys), HostExit);
  closer.join();
}

}  // namespace
}  // namespace tmz
