// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_pc.h"

#include <utility>

namespace tmz::test {

// The host is declared before pc, so it exists when Pc is built on it and outlives it.
TestPc::TestPc(const FakeHostSetup& setup) : host(setup), pc(std::make_unique<Pc>(host)) { openScreen(*pc); }

namespace {

FakeHostSetup scripted(std::string script, Hundredths startTimeOfDay) {
  FakeHostSetup setup;
  setup.script = std::move(script);
  setup.startTimeOfDay = startTimeOfDay;
  return setup;
}

}  // namespace

// Delegates, so the screen is opened here too.
TestPc::TestPc(std::string script, Hundredths startTimeOfDay) : TestPc(scripted(std::move(script), startTimeOfDay)) {}

}  // namespace tmz::test
