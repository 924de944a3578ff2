// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for the display's retrace on a host whose waits end late, as a
// real clock's do: the wait still ends at the first frame start.
#include <gtest/gtest.h>

#include "presentation/pc.h"
#include "presentation/screen.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

TEST(Retrace, WaitEndsInTheNextFrameHoweverLateTheHostWakes) {
  for (MachineTime lateness : {MachineTime{0}, kRetraceCycles, MachineTime{3000}}) {
    FakeHostSetup setup;
    setup.startAt = 1000;
    setup.lateness = lateness;
    TestPc t(setup);
    Pc& pc = *t;
    waitForRetrace(pc);
    EXPECT_EQ(frameAt(t.host.now()), 1u) << "waking " << lateness << " cycles late";
    waitWhileRetrace(pc);
    waitForRetrace(pc);
    EXPECT_EQ(frameAt(t.host.now()), 2u) << "waking " << lateness << " cycles late";
  }
}

}  // namespace
}  // namespace tmz::test
