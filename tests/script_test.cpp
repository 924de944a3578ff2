// SPDX-License-Identifier: GPL-3.0-or-later
// Script time: every action comes at the total of the waits before it, so
// splitting a wait (to take a picture in between) changes nothing.
#include "host/script.h"

#include <gtest/gtest.h>

#include "support/game_folder.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

std::vector<MachineTime> keyTimes(const std::vector<ScriptAction>& actions) {
  std::vector<MachineTime> times;
  for (const ScriptAction& a : actions) {
    if (a.kind == ScriptAction::Kind::Key || a.kind == ScriptAction::Kind::End) times.push_back(a.time);
  }
  return times;
}

std::string repeated(const std::string& line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

TEST(Script, SplitWaitsComeAtTheTimeOfTheirTotal) {
  struct Case {
    std::string whole, split;
    MachineTime first;  // the first key's time
  };
  const Case cases[] = {
      // 800 ms is 954 545.6 cycles; 790 and 10 rounded apart were 954 544.
      {"wait 800\nkey enter\n", "wait 790\nscreen x\nwait 10\nkey enter\n", 954'545},
      // A thousand waits of 1 ms rounded apart came 182 cycles short.
      {"wait 1000\nkey a\n", repeated("wait 1\n", 1000) + "key a\n", 1'193'182},
      {"wait 3\nkey a\nwait 7\nkey b\n", "wait 1\nwait 2\nkey a\nwait 3\nshot s.png\nwait 4\nkey b\n", 3'579},
  };
  for (const Case& c : cases) {
    const std::vector<MachineTime> whole = keyTimes(parseScript(c.whole, "whole"));
    EXPECT_EQ(whole.front(), c.first) << c.whole;
    EXPECT_EQ(keyTimes(parseScript(c.split, "split")), whole) << c.whole;
  }
}

void expectSameRun(const GameRun& whole, const GameRun& split) {
  ASSERT_EQ(whole.entries.size(), split.entries.size());
  for (std::size_t i = 0; i < whole.entries.size(); ++i) {
    EXPECT_EQ(whole.entries[i].entry, split.entries[i].entry) << i;
    EXPECT_EQ(whole.entries[i].at, split.entries[i].at) << i;
  }
  EXPECT_EQ(whole.screens.at("end").pixels, split.screens.at("end").pixels);
  EXPECT_EQ(whole.end, split.end);
}

// "type" types its UTF-8 text as the keyboard types it: one code-page-437
// character for each character of the text.
TEST(Script, TypeTypesTheTextInCodePage437) {
  struct Case {
    std::string text;
    std::vector<int> chars;  // empty: refused
  };
  const std::vector<Case> cases = {
      {"type a b", {'a', ' ', 'b'}},
      {"type \xC3\xA9t\xC3\xA9", {130, 't', 130}},  // "été": é is 130
      {"type \xE2\x96\x91", {176}},                 // a light shade
      {"type \xE2\x82\xAC", {}},                    // the euro sign has none
      {"type \xE9", {}},                            // Latin-1, not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.chars.empty()) {
      EXPECT_THROW(parseScript(c.text, "s"), ScriptError);
      continue;
    }
    std::vector<int> typed;
    for (const ScriptAction& a : parseScript(c.text, "s")) {
      if (a.kind == ScriptAction::Kind::Key) typed.push_back(a.key.charCode);
    }
    EXPECT_EQ(typed, c.chars);
  }
}

TEST(Script, APictureBetweenTwoWaitsLeavesTheGameAsItWas) {
  // Rounded apart, the split run's steps ended a frame earlier, and this
  // picture fell in such a frame.
  const std::string rest = "wait 500\nkey right\nwait 1205\nscreen end\n";
  LevelsFolder one;
  const GameRun whole = runGame(one, "wait 800\nkey enter\n" + rest);
  LevelsFolder two;
  const GameRun split = runGame(two, "wait 790\nscreen x\nwait 10\nkey enter\n" + rest);
  expectSameRun(whole, split);
}

TEST(Script, APictureBetweenKeysOfOneInstantLeavesTheRunAsItWas) {
  // At the high scores, Enter closes the screen and x is the menu's; with
  // the picture in between, x waited for the game's next wait.
  const std::string open = "key down down enter\nwait 100\n";
  const std::string rest = "wait 300\nkey down\nwait 100\nscreen end\n";
  GameFolder one;
  const GameRun whole = runGame(one, open + "key enter x\n" + rest);
  GameFolder two;
  const GameRun split = runGame(two, open + "key enter\nscreen between\nkey x\n" + rest);
  expectSameRun(whole, split);
}

}  // namespace
}  // namespace tmz::test
