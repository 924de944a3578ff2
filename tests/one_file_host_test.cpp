// A host written in one file from the shared pieces: virtual time with keys
// from a script (the event source; here the replay brings the keys), the frames the game presents kept as a
// display would get them (the picture sink), no sound. The shipped complete
// game replays over it exactly as recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/frame_pacer.h"
#include "host/memory_files.h"
#include "host/script.h"
#include "program/game_replay.h"

namespace tmz::test {
namespace {

class FrameSinkHost final : public Host {
 public:
  // No actions: no keys of its own.
  FrameSinkHost(std::vector<ScriptAction> script, Files& files) : script_(std::move(script)), files_(files) {
    setKeysWaiting(script_.keyDue(now_));
  }

  MachineTime now() override { return now_; }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    if (picture_ != nullptr && pacer_.due(*picture_, now_)) {
      pacer_.presented(*picture_, now_);
      ++framesPresented;
    }
    script_.waitVirtual(now_, deadline, picture_, keys);
    setKeysWaiting(script_.keyDue(now_));
  }
  void takeKeys(std::vector<KeyPress>& keys) override {
    if (std::optional<KeyPress> key = script_.takeDueKey(now_)) keys.push_back(*key);
    setKeysWaiting(script_.keyDue(now_));
  }
  void attachPicture(const Picture& picture) override { picture_ = &picture; }
  Hundredths startTimeOfDay() override { return 0; }
  void setSpeaker(MachineTime, std::uint32_t) override {}
  Files& files() override { return files_; }
  void writeErrorLine(std::string_view) override {}

  std::uint64_t framesPresented = 0;

 private:
  ScriptRunner script_;
  Files& files_;
  MachineTime now_ = 0;
  const Picture* picture_ = nullptr;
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
