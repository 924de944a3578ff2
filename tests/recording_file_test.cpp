// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings as text: what is written reads back the same, and a file that
// is not a whole recording is refused with its line.
#include "program/recording_file.h"

#include <gtest/gtest.h>

namespace tmz::test {
namespace {

// Builds the same header each time, so a test can compare what was read with a second call.
RecordingHeader header() {
  RecordingHeader h;
  h.program = "0.1.0";
  h.host = "window";
  h.startTimeOfDay = 8639999;  // 23:59:59.99
  h.levelsDigest = std::string(64, 'a');
  // Every byte that needs an escape, around an ordinary High.dat line.
  h.highScores = std::string(" 65 \r\n\"#\\") + '\0' + "\xff\x7f";
  return h;
}

// Another letter than the digest in header(), so a reader that mixed up the two 64-character
// fields would not pass unnoticed.
const std::string kScreen(64, 'b');

std::string wholeRecording(const std::vector<RecordedKey>& keys) {
  std::string text = headerText(header());
  text += entryLine({0, 0, 0}, Entry::StartUp, GameSession{}) + "\n";
  for (const RecordedKey& k : keys) text += keyLine(k) + "\n";
  GameSession s;
  s.level = 9;
  s.score = 4343;
  s.lives = 7;
  text += completedLine({940894, 0, 590077952}, s, kScreen) + "\n";
  // The position holds polls, calls since the poll, then the cycle, but the text puts the cycle
  // first: "end 593983045 958877".
  RecordedEnd end{{958877, 2, 593983045}, true};
  RecordedResult result{"closed", 10, 4343, 7, kScreen, std::nullopt};
  text += endLine(end, result) + "\n";
  return text;
}

TEST(RecordingFile, WhatIsWrittenReadsBackTheSame) {
  // The last member, the line number, stays 0 here because it is not part of the text; the reader
  // fills it in.
  const std::vector<RecordedKey> keys = {
      {35, 477272, {13, 28, false}, 0},   // Enter
      {36, 477272, {0, 72, false}, 0},    // Up, a later poll at the same time
      {36, 477272, {224, 80, false}, 0},  // the separate Down, in the same poll
      {40, 500000, {0, 42, true}, 0},     // Shift
      {41, 500001, {'#', 43, false}, 0},  // a character that starts comments elsewhere
  };
  const Recording r = parseRecording(wholeRecording(keys), "r");
  EXPECT_EQ(r.header.program, "0.1.0");
  EXPECT_EQ(r.header.host, "window");
  EXPECT_EQ(r.header.startTimeOfDay, 8639999u);
  EXPECT_EQ(r.header.levelsDigest, header().levelsDigest);
  // Compares by length, so the bytes after the embedded zero byte count as well.
  EXPECT_EQ(r.header.highScores, header().highScores);
  // Stops the test on a mismatch, since the loop below indexes both lists by the same count.
  ASSERT_EQ(r.keys.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(r.keys[i].poll, keys[i].poll) << i;
    EXPECT_EQ(r.keys[i].cycle, keys[i].cycle) << i;
    EXPECT_EQ(r.keys[i].key.charCode, keys[i].key.charCode) << i;
    EXPECT_EQ(r.keys[i].key.scanCode, keys[i].key.scanCode) << i;
    EXPECT_EQ(r.keys[i].key.modifier, keys[i].key.modifier) << i;
    EXPECT_EQ(r.keys[i].line, static_cast<int>(i) + 9) << i;  // after 7 header lines and one entry
  }
  EXPECT_TRUE(r.end.hostExit);
  EXPECT_EQ(r.end.at.polls, 958877u);
  EXPECT_EQ(r.end.at.callsSincePoll, 2u);
  EXPECT_EQ(r.end.at.cycle, 593983045u);
  EXPECT_EQ(r.result.score, 4343);
  EXPECT_EQ(r.result.lives, 7);
  EXPECT_EQ(r.result.screen, kScreen);
  EXPECT_FALSE(r.result.highScores);
  // Every line after the header is kept to compare a replay with, the end last.
  ASSERT_EQ(r.events.size(), keys.size() + 3);
  // The reader keeps its lines in plain form, so the expected end line must go through plainLine
  // before the two can be equal.
  EXPECT_EQ(r.events.back().text, plainLine(endLine(r.end, r.result)));
}

TEST(RecordingFile, AFileThatIsNotAWholeRecordingIsRefusedWithItsLine) {
  const std::string good = wholeRecording({{35, 477272, {13, 28, false}, 0}});
  // Changes the first occurrence only. The text sought must be in the good recording: otherwise
  // find gives npos and replace throws while the table is being built.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::size_t keyLineAt = good.find("key ");
  struct Case {
    std::string text;
    std::string message;  // what the message begins with: the file, the line and the fault
  };
  const Case cases[] = {
      {"", "r:1: the file is empty"},
      {"P3\n320 200\n", "r:1: not a TAMAZKAZE recording"},
      {replaced("recording 1", "recording 2"), "r:1: a recording of format version 2"},
      {replaced("host window\n", ""), "r:3: expected the host line"},
      {replaced("start-time 23:59:59.99", "start-time noon"), "r:4: the start time must be"},
      {replaced("levels-dat aaaa", "levels-dat zzzz"), "r:5: the digest of \"Levels.dat\" must be"},
      {replaced("\\r", "\\q"), "r:6: the content of \"High.dat\" has an unknown escape"},
      {replaced("key 477272 35 13 28", "key 477272 35 13 280"), "r:9: the scan code must be 0 to 255"},
      {replaced("key 477272 35", "key soon 35"), "r:9: cycle must be a whole number"},
      {replaced("key 477272 35 13 28", "key 477272 35 13"), "r:9: a key line is"},
      {good.substr(0, keyLineAt) + "key 9 40 13 28\n" + good.substr(keyLineAt), "r:10: the key at cycle 477272"},
      {replaced("entry 0 0 startUp", "entry 0 0 startGame"), "r:8: no entry point is called \"startGame\""},
      {replaced("completed ", "finished "), "r:10: unknown line \"finished\""},
      {replaced("exit=closed", "exit=maybe"), "r:11: the exit is a status or \"closed\""},
      {good.substr(0, good.find("end ")), "r:11: the recording stops before its end line"},
      {good + "key 1 1 13 28\n", "r:12: nothing may follow the end line"},
      {replaced("program 0.1.0", "program \x1b[2J"), "r:2: a byte that is not printable text (27)"},
      {replaced("end 593983045", "end 4"), "r:11: the run ends at cycle 4, before the key of line 9"},
      // An end past a day of machine time, which no run can reach.
      {replaced("end 593983045 958877", "end 18446744073709551615 18446744073709551615"),
       "r:11: the run ends at cycle 18446744073709551615, later than a recorded run can last"},
      {replaced("end 593983045", "end " + std::to_string(kLongestRecordedRun + 1)),
       "r:11: the run ends at cycle 103090924801, later"},
  };
  for (const Case& c : cases) {
    try {
      parseRecording(c.text, "r");
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "read without complaint: " << c.message;
    } catch (const RecordingError& e) {
      // Searching backwards from position 0 can match only at the start, so the table may leave
      // out the tail of a message.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what() << " / " << c.message;
    }
  }
}

TEST(RecordingFile, CommentsAndBlanksDoNotCount) {
  std::string text = wholeRecording({{35, 477272, {13, 28, false}, 0}});
  text.insert(0, "# a game to keep\n\n");
  const std::size_t key = text.find("key ");
  text.replace(key, 4, "key    ");
  const Recording r = parseRecording(text, "r");
  ASSERT_EQ(r.keys.size(), 1u);
  // Comment and blank lines still count towards line numbers, so the two inserted lines move the
  // key from 9 to 11.
  EXPECT_EQ(r.keys[0].line, 11);
  // Event 0 is the entry line. The four blanks after "key" have become one, so spacing cannot make
  // a replay differ.
  EXPECT_EQ(r.events[1].text, "key 477272 35 13 28");
}

}  // namespace
}  // namespace tmz::test
