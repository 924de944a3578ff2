// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker on a real (dummy) sound device: it closes the device after
// the silence, opens it again for the next change and sounds that change;
// holding pauses it; changes before the device first opens wait for it. Under ThreadSanitizer this runs the game
// thread, the audio callback and the device keeper against each other.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "host/sdl/sdl_speaker.h"
#include "host/sdl/steady_machine_clock.h"

namespace tmz {
namespace {

using namespace std::chrono_literals;

// Polls `done` until it holds or a generous time has passed.
template <typename Done>
bool within(std::chrono::seconds timeout, Done done) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(SpeakerOnADevice, ClosesInSilenceAndOpensAgainForTheNextChange) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    SteadyMachineClock clock;
    std::unique_ptr<SdlSpeaker> speaker = SdlSpeaker::open(clock);
    ASSERT_TRUE(speaker);
    // Nothing sounds from the start, so the device closes.
    ASSERT_TRUE(within(30s, [&] { return speaker->stats().closed >= 1; }));
    // A tone opens it again, and its first sample leaves.
    speaker->change(clock.now(), 1193182 / 440);
    EXPECT_TRUE(within(30s, [&] { return speaker->stats().lag.count() >= 1; }));
    // Held and released while the keeper and the callback run.
    speaker->hold(true);
    speaker->hold(false);
    speaker->change(clock.now(), 0);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The game's changes that come before the device opens wait for it in
// their places: once it runs, each sounds, none too late for its place.
TEST(SpeakerOnADevice, ChangesBeforeTheDeviceOpensSoundOnceItRuns) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    SteadyMachineClock clock;
    std::unique_ptr<SdlSpeaker> speaker = SdlSpeaker::create(clock);
    speaker->change(clock.now(), 1193182 / 440);
    speaker->change(clock.now() + millisecondsToCycles(10), 0);
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(speaker->start());
    EXPECT_TRUE(within(30s, [&] { return speaker->stats().lag.count() >= 2; }));
    EXPECT_EQ(speaker->stats().late, 0u);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace tmz
