// The window host's game-thread side: machine time that moves only in waits.
#include "host/sdl/real_time_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/memory_files.h"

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

TEST(RealTimeHost, ScriptActionsHappenAtTheirOwnMachineTimes) {
  SteadyMachineClock clock;
  MemoryFiles files;
  RealTimeHost host(clock, parseScript("wait 3\nkey x\nwait 1000\n", "test"), 0, {}, {}, files);
  std::vector<KeyPress> keys;
  host.waitUntil(millisecondsToCycles(500), keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(host.now(), millisecondsToCycles(3));
}

}  // namespace
}  // namespace tmz
