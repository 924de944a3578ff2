// SPDX-License-Identifier: GPL-3.0-or-later
// The window's host hands each frame's drawing over in that frame: a whole
// game at the fastest speed, where every frame has a step and the apple
// timer redraws between steps, played by the autoplayer on the window's
// host over a stepped clock (real time moves only as the host sleeps).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "autoplay/autoplay_host.h"
#include "host/frame_pacer.h"
#include "host/memory_files.h"
#include "host/sdl/real_time_host.h"
#include "program/game_recording.h"

namespace tmz::test {
namespace {

// Between the player and the window's host: sees each wait of the game
// and each picture the host hands over, and checks them against each other.
class PacingWatch final : public ForwardingHost {
 public:
  PacingWatch(RealTimeHost& inner, SteadyMachineClock& clock)
      : ForwardingHost(inner, KeysWaiting::FromInner), host_(inner), clock_(clock) {}

  void attachPicture(const Picture& picture) override {
    picture_ = &picture;
    ForwardingHost::attachPicture(picture);
  }

  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    watch(deadline, [&] { ForwardingHost::waitUntil(deadline, keys); });
  }
  // The retrace waits are passes, which run ahead of the clock while there
  // is nothing new to show.
  void passUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    ++passes;
    watch(deadline, [&] { host_.passUntil(deadline, keys); });
  }

  template <class Wait>
  void watch(MachineTime deadline, Wait wait) {
    const MachineTime start = now();
    const bool rest = !FramePacer::passesAtOnce(start, deadline);
    const bool changed = picture_ != nullptr && picture_->version != lastHanded_;
    const bool frameHad = handedOnce_ && frameAt(start) == lastHandedFrame_;
    inWait_ = true;
    waitStart_ = start;
    waitDeadline_ = deadline;
    handedInThisWait_ = false;
    wait();
    inWait_ = false;
    if (!rest || !changed) return;
    if (frameHad) {
      ++waitedForNextFrame;  // a second drawing in a frame, such as the apple timer's
    } else if (!handedInThisWait_ || handedFrameInThisWait_ != frameAt(start)) {
      ++lateFrames;  // drawn at rest in a frame that had no picture, and not handed over in it
    }
  }

  // The display's side, called as the host hands a picture over.
  void handed() {
    Picture shown;
    ASSERT_TRUE(host_.takeFrame(shown));
    // Handed over as drawn: the host looks only where the game marked its
    // drawing, and that is everywhere it drew.
    EXPECT_TRUE(shown.pixels == picture_->pixels) << "the picture handed over is not the one drawn";
    // Where machine time has come in the wait: at rest, where the game is;
    // after a sleep, where the clock is, up to the deadline.
    const MachineTime at = std::max(host_.now(), std::min(clock_.now(), waitDeadline_));
    const std::uint64_t frame = frameAt(at);
    ASSERT_TRUE(inWait_) << "a picture handed over outside a wait";
    // At rest, or after a sleep in a wait lasting past the frame; never as
    // a wait ends in the frame, where the game's own drawing for the frame
    // comes next.
    if (at != waitStart_ && frameAt(waitDeadline_) == frame) ++handedBeforeDrawing;
    EXPECT_FALSE(handedOnce_ && frame == lastHandedFrame_) << "two pictures in frame " << frame;
    lastHanded_ = shown.version;
    lastHandedFrame_ = frame;
    handedOnce_ = true;
    handedInThisWait_ = true;
    handedFrameInThisWait_ = frame;
  }

  int passes = 0;
  int lateFrames = 0;
  int handedBeforeDrawing = 0;
  int waitedForNextFrame = 0;

 private:
  RealTimeHost& host_;
  SteadyMachineClock& clock_;
  const Picture* picture_ = nullptr;
  bool inWait_ = false;
  MachineTime waitStart_ = 0, waitDeadline_ = 0;
  bool handedInThisWait_ = false;
  std::uint64_t handedFrameInThisWait_ = 0;
  std::uint64_t lastHanded_ = 0, lastHandedFrame_ = 0;
  bool handedOnce_ = false;
};

std::string readGameFile(const std::string& name) {
  std::ifstream in(std::string(TMZ_GAME_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FramePacing, EachFramesDrawingIsHandedOverInThatFrameThroughAWholeGameAtTheFastestSpeed) {
  SteadyMachineClock clock{SteadyMachineClock::Stepped{}};
  MemoryFiles files({{"Levels.dat", readGameFile("Levels.dat")}, {"High.dat", readGameFile("High.dat")}});
  PacingWatch* watch = nullptr;
  RealTimeHost host(
      clock, {}, 0, {}, [&] { watch->handed(); }, files);
  PacingWatch pacing(host, clock);
  watch = &pacing;
  autoplay::PlayerSetup setup;
  setup.speed = 8;
  autoplay::AutoplayHost player(pacing, setup);
  MachineTime playStarted = 0, played = 0;
  bool playing = false;
  std::ostringstream recording;
  const TracedRun run = recordGame(player, files, "window", recording, [&](Entry entry, Game&) {
    player.entered(entry);
    const MachineTime t = host.now();
    if (playing) played += t - playStarted;
    playing = entry == Entry::PlayLoop;
    playStarted = t;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(cyclesToSeconds(played), 20.0);
  EXPECT_GT(pacing.waitedForNextFrame, 0);
  EXPECT_GT(pacing.passes, 0);
  EXPECT_GT(host.stats().passedAhead, 0u);
  EXPECT_EQ(pacing.lateFrames, 0);
  EXPECT_EQ(pacing.handedBeforeDrawing, 0);
}

}  // namespace
}  // namespace tmz::test
