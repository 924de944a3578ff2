// SPDX-License-Identifier: GPL-3.0-or-later
// The web host on a stand-in page: machine time on the page's clock that
// moves only in waits and holds while the tab is hidden; pictures handed
// over at the game's waits, only what changed; scripted runs on virtual
// time, as the headless host.
#include "host/web/web_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "presentation/pc.h"
#include "shell/run_game.h"
#include "support/game_run.h"

namespace tmz {
namespace {

// A page whose clock moves only when the game sleeps; things the page does
// (a key, hiding the tab) happen at set times and wake the game.
class FakePage final : public Browser {
 public:
  double nowMs() override {
    nowMs_ += msPerLook;
    return nowMs_;
  }
  void sleep(double ms) override {
    ++sleeps;
    if (ms == 0) ++yields;
    if (ms == kUntilWoken) ++sleepsUntilWoken;
    const double until = nowMs_ + ms + lateMs;
    if (!events_.empty() && events_.begin()->first <= until) {
      auto event = events_.begin();
      nowMs_ = std::max(nowMs_, event->first);
      auto what = std::move(event->second);
      events_.erase(event);
      what();
      return;
    }
    ASSERT_NE(ms, kUntilWoken) << "a sleep that nothing ends";
    nowMs_ = until;
  }
  void draw(std::span<const std::uint8_t> rgba, PictureRect changed) override {
    ++draws;
    lastPixel = {rgba[0], rgba[1], rgba[2], rgba[3]};
    lastChanged = changed;
  }
  void writeErrorLine(std::string_view) override {}

  void at(double ms, std::function<void()> what) { events_.emplace(ms, std::move(what)); }
  void compute(double ms) { nowMs_ += ms; }

  double lateMs = 0;     // how much later than asked the page wakes the game
  double msPerLook = 0;  // how long the game computes between two looks at the clock
  int sleeps = 0, yields = 0, sleepsUntilWoken = 0, draws = 0;
  std::array<std::uint8_t, 4> lastPixel{};
  PictureRect lastChanged;

 private:
  double nowMs_ = 1000;  // the page has been open a while
  std::multimap<double, std::function<void()>> events_;
};

struct PlayedPage {
  FakePage page;
  MemoryFiles files;
  WebHost host{page, {}, 0, files};
};

TEST(WebHost, MachineTimeMovesOnlyInWaitsAndAWaitEndsAtItsDeadline) {
  PlayedPage p;
  p.page.lateMs = 3;
  std::vector<KeyPress> keys;
  p.page.compute(5);
  p.host.takeKeys(keys);
  EXPECT_EQ(p.host.now(), 0u);  // real time passed, machine time did not

  // The deadline is past on the page's clock: the wait ends at it at once.
  p.host.waitUntil(millisecondsToCycles(2), keys);
  EXPECT_EQ(p.host.now(), millisecondsToCycles(2));
  EXPECT_EQ(p.page.sleeps, 0);
  // The page wakes the game late; the wait still ends at its deadline.
  p.host.waitUntil(millisecondsToCycles(40), keys);
  EXPECT_EQ(p.host.now(), millisecondsToCycles(40));
  EXPECT_TRUE(keys.empty());
}

TEST(WebHost, AKeyEndsAWaitAtTheMachineTimeItArrived) {
  PlayedPage p;
  p.page.at(1000 + 250, [&] { p.host.pressKey({'a', 30, false}); });
  std::vector<KeyPress> keys;
  p.host.waitUntil(kNever, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].charCode, 'a');
  EXPECT_EQ(p.host.now(), millisecondsToCycles(250));
}

TEST(WebHost, AHiddenTabHoldsMachineTimeAndSleepsUntilShown) {
  PlayedPage p;
  p.page.at(1000 + 100, [&] { p.host.setVisible(false); });
  p.page.at(1000 + 60'000, [&] { p.host.setVisible(true); });
  std::vector<KeyPress> keys;
  p.host.waitUntil(millisecondsToCycles(300), keys);
  EXPECT_EQ(p.host.now(), millisecondsToCycles(300));
  EXPECT_GE(p.page.nowMs(), 1000 + 60'000 + 200);  // a minute passed hidden, and the rest of the wait
  EXPECT_EQ(p.page.sleepsUntilWoken, 1);           // no timer runs while hidden
}

TEST(WebHost, APictureIsHandedOverAtTheGamesWaitsOnlyWhatChanged) {
  PlayedPage p;
  Picture picture;
  picture.palette[0] = 63;  // index 0 bright red
  p.host.attachPicture(picture);
  std::vector<KeyPress> keys;
  ++picture.version;
  // Not while the game computes, between two waits...
  p.host.takeKeys(keys);
  EXPECT_EQ(p.page.draws, 0);
  // ...but as it comes to rest: the first picture whole.
  p.host.waitUntil(millisecondsToCycles(10), keys);
  EXPECT_EQ(p.page.draws, 1);
  EXPECT_EQ(p.page.lastPixel, (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(p.page.lastChanged, (PictureRect{0, 0, 320, 200}));

  // Then the rectangle that changed, as the next wait begins, however
  // soon after the last; a new version with the same pixels is nothing.
  picture.pixels[12 * 320 + 7] = 1;
  picture.pixels[30 * 320 + 3] = 1;
  ++picture.version;
  p.host.waitUntil(millisecondsToCycles(11), keys);
  EXPECT_EQ(p.page.draws, 2);
  EXPECT_EQ(p.page.lastChanged, (PictureRect{3, 12, 5, 19}));
  ++picture.version;
  p.host.waitUntil(millisecondsToCycles(12), keys);
  EXPECT_EQ(p.page.draws, 2);
  // A palette change is the whole picture.
  picture.palette[3] = 10;
  ++picture.version;
  p.host.waitUntil(millisecondsToCycles(13), keys);
  EXPECT_EQ(p.page.lastChanged, (PictureRect{0, 0, 320, 200}));
}

TEST(WebHost, WhatThePageAsksAtRestRunsInsideAWaitOnce) {
  PlayedPage p;
  int calls = 0;
  MachineTime seenAt = 0;
  // Asked while the game sleeps: it runs in that wait once the page wakes it.
  p.page.at(1000 + 50, [&] {
    p.host.callAtRest([&] {
      ++calls;
      seenAt = p.host.now();
    });
  });
  p.page.at(1000 + 60, [] {});
  std::vector<KeyPress> keys;
  p.host.waitUntil(millisecondsToCycles(100), keys);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenAt, 0u);  // the wait's own time: it had not returned yet
  p.host.waitUntil(millisecondsToCycles(200), keys);
  EXPECT_EQ(calls, 1);
}

// A whole scripted run on the page gives the headless host's pictures.
TEST(WebHost, AScriptedRunIsTheHeadlessRun) {
  const std::string script =
      "wait 1500\nscreen title.scr\nkey down down\nwait 300\nscreen menu.scr\nkey up up enter\n"
      "wait 2000\nkey right\nwait 1500\nscreen play.scr\nkey esc\nwait 800\nscreen back.scr\n";
  test::GameFolder folder;
  folder.copyFromGame("Levels.dat");
  folder.copyFromGame("High.dat");
  const std::map<std::string, std::string> files = {{"Levels.dat", folder.read("Levels.dat")},
                                                    {"High.dat", folder.read("High.dat")}};
  auto run = [&](Host& host) {
    auto pc = std::make_unique<Pc>(host);
    try {
      return tmz::runGame(*pc);
    } catch (const HostExit&) {
      return 0;
    }
  };
  const std::vector<ScriptAction> actions = parseScript(script, "test");

  MemoryFiles headlessFiles(files);
  HeadlessHost headless(actions, 45296'50, headlessFiles);
  EXPECT_EQ(run(headless), 0);
  const std::map<std::string, Picture> expected = test::readScreenDumps(folder, actions);
  for (const ScriptAction& a : actions) {
    if (a.kind == ScriptAction::Kind::Screen) std::filesystem::remove(folder.path() / a.file);
  }

  FakePage page;
  page.msPerLook = 2;  // the host looks at the clock only every so many waits
  MemoryFiles webFiles(files);
  WebHost web(page, actions, 45296'50, webFiles);
  ASSERT_TRUE(web.onVirtualTime());
  EXPECT_EQ(run(web), 0);
  const std::map<std::string, Picture> got = test::readScreenDumps(folder, actions);
  ASSERT_EQ(got.size(), 4u);
  for (const auto& [name, picture] : expected) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(got.contains(name));
    EXPECT_EQ(got.at(name).pixels, picture.pixels);
    EXPECT_EQ(got.at(name).palette, picture.palette);
  }
  // Virtual time never sleeps on the page's clock; it only lets the page in.
  EXPECT_GT(page.yields, 0);
  EXPECT_EQ(page.sleeps, page.yields);
}

}  // namespace
}  // namespace tmz
