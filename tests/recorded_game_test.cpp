// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded games end to end: a recorded headless run replays to the same
// steps, screen and "High.dat", never touching the player's own file; a
// replay that parts from its recording names the first line that differs;
// and the program refuses recordings it cannot replay, with their line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <sstream>

#include "host/headless/headless_host.h"
#include "host/posix_files.h"
#include "host/script.h"
#include "host/stop_signals.h"
#include "program/game_recording.h"
#include "program/game_replay.h"
#include "support/game_folder.h"

namespace tmz::test {
namespace {

constexpr Hundredths kStart = 17 * 360000 + 42 * 6000 + 13 * 100 + 37;

// Three crashes into the left wall, a name typed after a stray key, the
// high scores, and the script runs out in the menu. Two of the keys come
// at one time, so the second is handed over by a poll while the game runs.
const char* const kGameOver =
    "wait 1500\nkey enter\nwait 500\nkey left\nwait 2000\nkey enter\nwait 500\nkey down left\nwait 2000\n"
    "key enter\nwait 500\nkey left\nwait 2000\nkey x\nwait 500\ntype AB\nkey enter\nwait 1500\nkey esc\n"
    "wait 1000\n";

struct GameFolderWithHighScores : LevelsFolder {
  GameFolderWithHighScores() { write("High.dat", kShippedHighScores); }
  static constexpr const char* kShippedHighScores =
      " 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 0 \r\n";
};

std::string record(const std::string& script) {
  PosixFiles files;
  HeadlessHost host(parseScript(script, "script"), kStart, files);
  std::ostringstream out;
  recordGame(host, files, "headless", out);
  return out.str();
}

ReplayOutcome replay(const std::string& text, MemoryFiles* filesAfter = nullptr) {
  const Recording recording = parseRecording(text, "r");
  PosixFiles folder;
  MemoryFiles files = replayFiles(recording, folder, "r");
  HeadlessHost host({}, 0, files);
  ReplayOutcome outcome = replayGame(host, recording, "r");
  if (filesAfter != nullptr) *filesAfter = files;
  return outcome;
}

// Runs the program on the files of the current folder.
int runProgram(const std::string& arguments) {
  const std::string command = std::string(TMZ_GAME_DIR) + "/tamazkaze --data-dir . " + arguments;
  const int raw = std::system((command + " >out.txt 2>err.txt").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RecordedGame, ReplaysToTheSameStepsScreenAndHighScoresLeavingThePlayersFileAlone) {
  GameFolderWithHighScores folder;
  const std::string text = record(kGameOver);
  const Recording recording = parseRecording(text, "r");
  EXPECT_EQ(recording.header.startTimeOfDay, kStart);
  EXPECT_EQ(recording.header.highScores, GameFolderWithHighScores::kShippedHighScores);
  ASSERT_TRUE(recording.result.highScores);
  EXPECT_EQ(recording.result.highScores->substr(0, 19), " 120 \r\n 65 \r\n 66 \r\n");  // "xAB"
  const std::string written = folder.read("High.dat");
  EXPECT_EQ(written, *recording.result.highScores);

  // The player's file has changed since; the replay starts from the recorded one.
  folder.write("High.dat", "not a high score file");
  MemoryFiles after;
  const ReplayOutcome outcome = replay(text, &after);
  EXPECT_TRUE(outcome.matches()) << outcome.difference;
  EXPECT_EQ(outcome.run.result.screen, recording.result.screen);
  EXPECT_EQ(after.contents.at("High.dat"), written);
  EXPECT_EQ(folder.read("High.dat"), "not a high score file");
}

TEST(RecordedGame, AReplayThatPartsFromItsRecordingNamesTheFirstLineThatDiffers) {
  GameFolderWithHighScores folder;
  std::string text = record(kGameOver);
  // The first Left becomes a Down: the worm crashes into the bottom wall
  // instead, later, and so the first loss of a life comes at another time.
  const std::size_t left = text.find(" 0 75  # left");
  ASSERT_NE(left, std::string::npos);
  text.replace(left, 13, " 0 80  # down");
  const int lossLine = static_cast<int>(std::count(text.begin(), text.begin() + text.find("loseLife"), '\n')) + 1;
  const ReplayOutcome outcome = replay(text);
  EXPECT_FALSE(outcome.matches());
  EXPECT_EQ(outcome.difference.rfind("r:" + std::to_string(lossLine) + ": the replay differs from here on", 0), 0u)
      << outcome.difference;

  folder.write("changed.rec", text);
  EXPECT_EQ(runProgram("--headless --replay changed.rec --verify"), 4);
  EXPECT_NE(folder.read("out.txt").find("changed.rec:" + std::to_string(lossLine)), std::string::npos);
  EXPECT_EQ(runProgram("--headless --replay changed.rec"), 0);
}

TEST(RecordedGame, AReplayEndsAtItsRecordedEndAndACheckAtTheFirstDifference) {
  GameFolderWithHighScores folder;
  const std::string good = record("wait 1500\nkey enter\nwait 500\n");
  const std::size_t endAt = good.find("\nend ") + 1;
  std::istringstream endLine(good.substr(endAt));
  std::string kind, cycle, poll, calls;
  endLine >> kind >> cycle >> poll >> calls;
  const std::string rest = good.substr(endAt + kind.size() + cycle.size() + poll.size() + 3);
  // The same end, but thousands of years of polls later: the replay ends
  // as it passes the recorded end's time.
  const std::string endless = good.substr(0, endAt) + "end " + cycle + " 18446744073709551615 " + rest;
  const ReplayOutcome outcome = replay(endless);
  EXPECT_FALSE(outcome.matches());
  EXPECT_LE(outcome.run.end.at.cycle, std::stoull(cycle));
  EXPECT_NE(outcome.difference.find("went on past the end of the recording"), std::string::npos) << outcome.difference;

  // The same, also differing at its eighth line and ending a day later:
  // the check stops at line 8.
  std::string differing =
      good.substr(0, endAt) + "end " + std::to_string(kLongestRecordedRun) + " 18446744073709551615 " + rest;
  differing.replace(differing.find("entry 0 0 startUp"), 17, "entry 0 0 showMenu");
  folder.write("r.rec", differing);
  EXPECT_EQ(runProgram("--headless --replay r.rec --verify"), 4);
  const std::string report = folder.read("out.txt");
  EXPECT_NE(report.find("r.rec: replay stopped at the first line that differs"), std::string::npos) << report;
  EXPECT_NE(report.find("r.rec:8: the replay differs"), std::string::npos) << report;
  EXPECT_NE(report.find("after 0.00 s of machine time"), std::string::npos) << report;
}

TEST(RecordedGame, ARunLongerThanARecordingHoldsEndsAtTheLongestAndReplays) {
  GameFolderWithHighScores folder;
  // 25 hours in the menu.
  const std::string text = record("wait 90000000\n");
  const Recording recording = parseRecording(text, "r");
  EXPECT_TRUE(recording.end.hostExit);
  EXPECT_LE(recording.end.at.cycle, kLongestRecordedRun);
  EXPECT_GT(recording.end.at.cycle, kLongestRecordedRun - kInputClockHz);
  const ReplayOutcome outcome = replay(text);
  EXPECT_TRUE(outcome.matches()) << outcome.difference;
}

TEST(RecordedGame, ARecordingEndedInTheRunsFirstCallReplaysToAReport) {
  // The host may end a run as soon as the PC attaches its picture; a
  // replay of such an end reports how it went instead of ending silently.
  GameFolderWithHighScores folder;
  const std::string good = record("wait 1500\nkey enter\nwait 500\n");
  const std::string header = good.substr(0, good.find("\nentry ") + 1);
  for (const char* calls : {"0", "1"}) {
    folder.write("r.rec", header + "end 0 0 " + calls + " exit=closed level=0 score=0 lives=3 screen=" +
                              std::string(64, '0') + " high-dat=missing\n");
    EXPECT_EQ(runProgram("--headless --replay r.rec --verify"), 4) << calls;
    const std::string report = folder.read("out.txt");
    EXPECT_NE(report.find("r.rec:8: the replay differs"), std::string::npos) << report;
  }
}

TEST(RecordedGame, AReplayStoppedByASignalSaysSo) {
  GameFolderWithHighScores folder;
  const std::string text = record(kGameOver);
  const Recording recording = parseRecording(text, "r");
  PosixFiles disk;
  MemoryFiles files = replayFiles(recording, disk, "r");
  HeadlessHost host({}, 0, files);
  const StopSignals signals;
  std::raise(SIGINT);
  StoppableHost stoppable(host, signals);
  const ReplayOutcome outcome = replayGame(stoppable, recording, "r");
  EXPECT_TRUE(outcome.signalled());
  EXPECT_FALSE(outcome.matches());
  const std::string report = replayReport(outcome, recording, "r");
  EXPECT_EQ(report.rfind("r: replay stopped by a signal after", 0), 0u) << report;
}

TEST(RecordedGame, TheProgramRecordsAndReplaysAndVerifies) {
  GameFolderWithHighScores folder;
  folder.write("game.script", kGameOver);
  ASSERT_EQ(runProgram("--headless --script game.script --start-time 17:42:13.37 --record game.rec"), 0);
  EXPECT_EQ(parseRecording(folder.read("game.rec"), "game.rec").header.startTimeOfDay, kStart);
  folder.write("High.dat", GameFolderWithHighScores::kShippedHighScores);
  EXPECT_EQ(runProgram("--headless --replay game.rec --verify"), 0) << folder.read("out.txt") << folder.read("err.txt");
  const std::string report = folder.read("out.txt");
  EXPECT_NE(report.find("score 0, lives 0"), std::string::npos) << report;
  EXPECT_NE(report.find("screen " + parseRecording(folder.read("game.rec"), "").result.screen), std::string::npos);
  EXPECT_NE(report.find("matches the recording"), std::string::npos) << report;
  EXPECT_EQ(folder.read("High.dat"), GameFolderWithHighScores::kShippedHighScores);
}

TEST(RecordedGame, RecordingsThatCannotBeReplayedAreRefusedWithStatus2AndTheirLine) {
  GameFolderWithHighScores folder;
  const std::string good = record("wait 1500\nkey enter\nwait 500\n");
  std::string otherLevels = folder.read("Levels.dat");
  otherLevels[0] = otherLevels[0] == '1' ? '0' : '1';
  struct Case {
    std::string recording;
    std::string arguments;
    std::string messagePart;
  };
  const Case cases[] = {
      {good.substr(0, good.size() / 2), "--headless --replay r.rec", "r.rec:"},
      {"tamazkaze-recording 7\n", "--headless --replay r.rec", "r.rec:1: a recording of format version 7"},
      {"", "--headless --replay missing.rec", "cannot read the recording missing.rec"},
      {"", "--headless --replay /dev/zero", "cannot read the recording /dev/zero: it is not a plain file"},
      {"", "--headless --replay .", "cannot read the recording .: it is a folder"},
      {good + std::string(9 << 20, '\n'), "--headless --replay r.rec", "r.rec: longer than 8 MiB"},
      {good, "--headless --verify", "--verify goes with --replay"},
      {good, "--headless --replay r.rec --start-time 10:00:00", "--replay does not go with --start-time"},
      {good, "--headless --replay r.rec --record again.rec", "--replay does not go with --record"},
  };
  for (const Case& c : cases) {
    folder.write("r.rec", c.recording);
    EXPECT_EQ(runProgram(c.arguments), 2) << c.arguments;
    EXPECT_NE(folder.read("err.txt").find(c.messagePart), std::string::npos) << folder.read("err.txt");
  }
  // A recording of another "Levels.dat" is refused by that name.
  folder.write("r.rec", good);
  folder.write("Levels.dat", otherLevels);
  EXPECT_EQ(runProgram("--headless --replay r.rec"), 2);
  const std::string err = folder.read("err.txt");
  EXPECT_NE(err.find("r.rec cannot be replayed here: it was recorded with another \"Levels.dat\""), std::string::npos)
      << err;
}

}  // namespace
}  // namespace tmz::test
