// SPDX-License-Identifier: GPL-3.0-or-later
// Recording and replaying at the host: a key is pinned to the host call
// that handed it over, not only to its machine time, since several calls
// share one time; and a replay ends where its recording did.
#include "host/replay_host.h"

#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "host/recording_host.h"
#include "host/script.h"

namespace tmz::test {
namespace {

constexpr Hundredths kNoon = 12 * 360000;

// One call of the emulated PC: a wait until `deadline`, or a poll without
// waiting (deadline 0); and what it got.
struct Call {
  MachineTime deadline;
  std::string keys;   // the characters handed over
  MachineTime after;  // the machine time after it
  bool operator==(const Call&) const = default;
};

std::vector<Call> play(Host& host, const std::vector<MachineTime>& deadlines) {
  std::vector<Call> calls;
  for (MachineTime d : deadlines) {
    std::vector<KeyPress> keys;
    if (d == 0) {
      host.takeKeys(keys);
    } else {
      host.waitUntil(d, keys);
    }
    std::string chars;
    for (const KeyPress& k : keys) chars += static_cast<char>(k.charCode);
    calls.push_back({d, chars, host.now()});
  }
  return calls;
}

TEST(ReplayHost, HandsEachKeyOverAtTheCallThatReceivedIt) {
  // Two keys at one time: the wait ends with the first, the next poll, at
  // the same time, takes the second. A replay that went by time alone would
  // hand both over at the wait.
  MemoryFiles files;
  HeadlessHost scripted(parseScript("wait 10\nkey a b\nwait 20\nkey c\nwait 1000\n", "s"), kNoon, files);
  std::vector<RecordedKey> recorded;
  RecordingHost recorder(scripted, [&recorded](const RecordedKey& k) { recorded.push_back(k); });
  const std::vector<MachineTime> deadlines = {5000, 30000, 0, 0, 100000, 0, 200000};
  const std::vector<Call> original = play(recorder, deadlines);
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0].poll, 2u);
  EXPECT_EQ(recorded[1].poll, 3u);
  EXPECT_EQ(recorded[0].cycle, recorded[1].cycle);

  HeadlessHost bare({}, kNoon, files);
  std::vector<RecordedKey> handedOver;
  ReplayHost replay(bare, recorded, {recorder.position(), false}, kNoon,
                    [&handedOver](const RecordedKey& k) { handedOver.push_back(k); });
  EXPECT_EQ(play(replay, deadlines), original);
  EXPECT_EQ(replay.departure(), "");
  EXPECT_EQ(replay.keysLeft(), 0u);
  ASSERT_EQ(handedOver.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(handedOver[i].poll, recorded[i].poll);
    EXPECT_EQ(handedOver[i].cycle, recorded[i].cycle);
  }
  // A game that goes on past the recorded end is stopped and told of.
  std::vector<KeyPress> keys;
  EXPECT_THROW(replay.waitUntil(300000, keys), HostExit);
  EXPECT_NE(replay.departure().find("past the end"), std::string::npos);
}

TEST(ReplayHost, EndsInTheCallWhereTheHostEndedTheRecordedRun) {
  MemoryFiles files;
  HeadlessHost bare({}, kNoon, files);
  // Recorded: the run ended in the second call after poll 1.
  ReplayHost replay(bare, {}, {{1, 2, 5000}, true}, kNoon);
  std::vector<KeyPress> keys;
  replay.waitUntil(5000, keys);
  EXPECT_EQ(replay.now(), 5000u);
  EXPECT_THROW(replay.setSpeaker(5000, 0), HostExit);
  EXPECT_EQ(replay.departure(), "");
}

TEST(ReplayHost, AKeyOutsideItsWaitIsHandedOverAtTheNearestTimeAndToldOf) {
  MemoryFiles files;
  HeadlessHost bare({}, kNoon, files);
  const RecordedKey late{1, 9000, {'x', 45, false}, 12};
  ReplayHost replay(bare, {late}, {{2, 0, 9000}, false}, kNoon);
  std::vector<KeyPress> keys;
  replay.waitUntil(4000, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(replay.now(), 4000u);
  EXPECT_EQ(replay.departure().rfind("line 12: ", 0), 0u) << replay.departure();
}

}  // namespace
}  // namespace tmz::test
