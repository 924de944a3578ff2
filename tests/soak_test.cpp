// SPDX-License-Identifier: GPL-3.0-or-later
// A short soak: the monkey plays every screen for two game-hours and no
// check fails; and the checks do catch what they look for.
#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "play/status_line.h"
#include "shell/entry_points.h"
#include "soak/soak_checks.h"
#include "soak/soak_run.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

TEST(Soak, TwoGameHoursOfEveryScreenPassEveryCheck) {
  GameFolder folder;
  folder.copyFromGame("Levels.dat");
  soak::SoakSetup setup;
  setup.seed = 1;
  setup.gameHours = 2;
  setup.folder = folder.path();
  const soak::SoakReport report = soak::runSoak(setup);
  for (const std::string& f : report.findings) ADD_FAILURE() << f;
  EXPECT_EQ(report.findingCount, 0u);
  EXPECT_GE(report.gameHours(), 2.0);
  for (const Entry e : {Entry::ShowMenu, Entry::OptionsScreen, Entry::PlayLoop, Entry::LoseLife, Entry::CompleteLevel,
                        Entry::HighScoreEntry, Entry::HighScoreScreen, Entry::CreditsScreen, Entry::FadeOutAndExit}) {
    EXPECT_GT(report.entries.count(e) ? report.entries.at(e) : 0, 0u) << entryName(e);
  }
  EXPECT_GT(report.saves, 0u);
}

TEST(Soak, TheChecksCatchWhatTheyLookFor) {
  GameFolder folder;
  HeadlessHost host(parseScript("wait 1000\n", "test"), 0);
  Pc pc(host);
  openScreen(pc);
  auto game = std::make_unique<Game>(pc);
  GameSession& s = game->session;
  s.level = 1;
  s.score = 120;
  s.lives = 3;
  s.wormLength = 5;
  s.wormX[1] = 20;
  s.wormY[1] = 40;
  printStatusLine(*game);
  std::vector<std::string> problems;
  soak::checkGame(*game, Entry::PlayLoop, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();

  s.score = 125;        // not what the status line shows
  s.wormX[2] = 5 * 70;  // off the field
  s.wormY[2] = 40;
  writeDac(pc, 200, 1, 2, 3);  // a colour the game never changes
  soak::checkGame(*game, Entry::PlayLoop, problems);
  EXPECT_EQ(problems.size(), 3u);

  problems.clear();
  folder.write("High.dat", " 65 \r\n 66 \r\n");
  soak::checkHighScoreFile(folder.path(), problems);
  folder.write("High.dat.tamazkaze-AbCdEf", "");
  soak::checkHighScoreFile(folder.path(), problems);
  EXPECT_EQ(problems.size(), 3u);
}

}  // namespace
}  // namespace tmz::test
