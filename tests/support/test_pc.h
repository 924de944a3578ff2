#pragma once
// An emulated PC on the headless host, for tests of single operations.
#include <memory>
#include <string_view>

#include "host/headless/headless_host.h"
#include "presentation/pc.h"
#include "support/game_run.h"

namespace tmz::test {

struct TestPc {
  // The script gives the key presses; by default an hour with no keys.
  explicit TestPc(std::string_view script = "wait 3600000\n", Hundredths startTime = 12 * 360000)
      : host(parseScript(script, "test"), startTime), pc(std::make_unique<Pc>(host, testFont())) {
    openScreen(*pc);
  }
  HeadlessHost host;
  std::unique_ptr<Pc> pc;
  Pc& operator*() { return *pc; }
};

}  // namespace tmz::test
