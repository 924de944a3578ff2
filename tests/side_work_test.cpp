// SPDX-License-Identifier: GPL-3.0-or-later
// Work done beside the caller: asked for at once (the caller may take it
// up itself) or later (done on its own thread meanwhile), it is done once,
// and its result or its exception reaches the caller.
#include "program/side_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace tmz {
namespace {

TEST(SideWork, DoneOnceWithItsResultOrItsException) {
  for (const bool askAtOnce : {true, false}) {
    std::atomic<int> runs{0};
    SideWork<int> work([&] {
      ++runs;
      return 42;
    });
    if (!askAtOnce) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(work.result(), 42) << askAtOnce;
    EXPECT_EQ(runs.load(), 1) << askAtOnce;
  }
  SideWork<int> failing([]() -> int { throw std::runtime_error("no"); });
  EXPECT_THROW(failing.result(), std::runtime_error);
}

}  // namespace
}  // namespace tmz
