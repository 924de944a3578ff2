// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An emulated PC with its screen opened, on the fake host, for tests of
// single operations.
#include <memory>
#include <string>

#include "presentation/pc.h"
#include "support/fake_host.h"
#include "support/picture_reading.h"

namespace tmz::test {

struct TestPc {
  explicit TestPc(const FakeHostSetup& setup = {});
  // The script gives the key presses.
  explicit TestPc(std::string script, Hundredths startTimeOfDay = kNoon);

  FakeHost host;
  std::unique_ptr<Pc> pc;
  Pc& operator*() { return *pc; }
};

}  // namespace tmz::test
