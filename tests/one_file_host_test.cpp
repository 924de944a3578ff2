// SPDX-License-Identifier: GPL-3.0-or-later
// A host written in one file from the shared pieces: virtual time with keys
// from a script (the event source; here the replay brings the keys), the
// frames the game presents, kept as a display would get them (the picture
// sink), no sound. The shipped complete game replays over it exactly as
// recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/frame_pacer.h"
#include "host/memory_files.h"
#include "host/virtual_time_host.h"
#include "program/game_replay.h"

namespace tmz::test {
namespace {

class FrameSinkHost final : public VirtualTimeHost {
 public:
  FrameSinkHost(std::vector<ScriptAction> script, Files& files) : VirtualTimeHost(std::move(script), 0, &files) {}

  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    if (picture() != nullptr && pacer_.due(*picture(), now_)) {
      pacer_.presented(*picture(), now_);
      ++framesPresented;
    }
    VirtualTimeHost::waitUntil(deadline, keys);
  }
  void setSpeaker(MachineTime, std::uint32_t) override {}
  void writeErrorLine(std::string_view) override {}

  std::uint64_t framesPresented = 0;

 private:
  FramePacer pacer_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OneFileHost, TheShippedCompleteGameReplaysOverIt) {
  const std::string fixture = std::string(TMZ_SOURCE_DIR) + "/tests/fixtures/complete_game.tmzrec";
  const Recording recording = parseRecording(readFile(fixture), fixture);
  MemoryFiles game({{"Levels.dat", readFile(std::string(TMZ_GAME_DIR) + "/Levels.dat")}});
  MemoryFiles files = replayFiles(recording, game, fixture);
  FrameSinkHost host({}, files);
  const ReplayOutcome outcome = replayGame(host, recording, fixture);
  ASSERT_TRUE(outcome.matches()) << outcome.difference;
  EXPECT_EQ(outcome.run.result.score, 4343);
  // Frames went to the sink, never more than one an emulated frame.
  EXPECT_GT(host.framesPresented, 0u);
  EXPECT_LE(host.framesPresented, frameAt(host.now()) + 1);
}

}  // namespace
}  // namespace tmz::test
