// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC speaker on the sound device: the audio callback renders a
// SpeakerSynth, and SpeakerTiming places each divisor change one short lead
// after its machine time, so the sound follows the game a small, constant
// amount late (the lead plus the device's buffer, under 20 ms).
//
// A device that plays silence still wakes a thread for every buffer, so it
// is closed as soon as the speaker has been silent, with nothing to come,
// for a quarter of a second, keys pressed or not; the next change opens it
// again on a thread of its own, and the changes that waited keep their
// places in their tune (the first sounds as soon as the device runs).
//
// The game thread hands the changes over in a queue of fixed size under a
// lock; the callback takes them and renders without allocating.
//
// The lock rules of the window's four threads (game, event, audio
// callback, device keeper): the audio callback runs under SDL's device
// lock and takes mutex_, so nothing calls into the device (pause, close)
// while holding mutex_; pausing and closing wait for a callback in
// progress. pauseMutex_ puts the pauses of hold() (event thread) and of
// the keeper in order and is taken before mutex_, never under it. The
// game thread only takes mutex_, briefly, to hand over changes and keys.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/fixed_queue.h"
#include "host/machine_time.h"
#include "host/sdl/frame_stats.h"
#include "host/sdl/steady_machine_clock.h"
#include "host/speaker_synth.h"
#include "host/speaker_timing.h"

namespace tmz {

// How late the sound came out, for --stats.
struct SoundStats {
  double leadMs = 0, bufferMs = 0;
  // From a change's machine time to the callback that rendered its first
  // sample, which hands it to the device.
  LatenessHistogram lag;
  std::uint64_t late = 0;    // changes that came after their sample had been rendered
  std::uint64_t closed = 0;  // times the device was closed for silence
};
std::string describe(const SoundStats& stats);

class SdlSpeaker {
 public:
  // The speaker before its device opens: changes wait in their queue, in
  // their places, until start() opens it, so the device can be opened once
  // the window shows the game.
  static std::unique_ptr<SdlSpeaker> create(const SteadyMachineClock& clock);
  // Opens and starts the default sound device; false when there is none,
  // and then the speaker stays silent. Needs SDL's audio subsystem. Called
  // once, from the display thread.
  bool start();
  // create() and start() at once; nullptr when there is no device.
  static std::unique_ptr<SdlSpeaker> open(const SteadyMachineClock& clock);
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // From machine time `at` on, the square wave of `divisor` (0: silence).
  // Called from the game thread.
  void change(MachineTime at, std::uint32_t divisor);

  // Falls silent while the machine is held, and sounds on from where it
  // stopped when it is released (the clock stands still meanwhile, so the
  // stream and machine time stay in step). Called from the display thread.
  void hold(bool held);

  SoundStats stats();

  // The level, 0 to 100 per cent of the speaker's own (its peak at
  // -10.7 dBFS). Called from any thread.
  void setVolume(int percent) { volume_.store(percent, std::memory_order_relaxed); }

 private:
  enum class Device { Unstarted, Open, Closing, Closed, Opening, Failed };
  struct Change {
    MachineTime at;  // machine time
    std::uint32_t divisor;
  };
  struct Placed {
    std::uint64_t sample;  // on the stream
    MachineTime at;        // machine time
  };

  explicit SdlSpeaker(const SteadyMachineClock& clock) : clock_(clock) {}
  bool openDevice();
  static void render(void* self, std::uint8_t* stream, int bytes);
  // Opens and closes the device when asked.
  void keep();
  void wakeKeeper(Device wanted);  // with mutex_ held
  // Starts an open device playing unless the machine is held; without
  // mutex_ held.
  void unpauseUnlessHeld();

  const SteadyMachineClock& clock_;
  std::uint32_t device_ = 0;
  int sampleRate_ = 0;
  int bufferSamples_ = 0;  // of each callback, as the device was first opened
  std::atomic<int> volume_{100};
  std::unique_ptr<SpeakerSynth> synth_;  // audio thread only while the device is open
  std::optional<SpeakerTiming> timing_;  // guarded by mutex_
  std::uint64_t samplesRendered_ = 0;    // audio thread only
  std::uint64_t silentSamples_ = 0;      // audio thread only

  std::mutex pauseMutex_;  // before mutex_: one pause or unpause of the device at a time
  std::mutex mutex_;
  std::condition_variable keeperWake_;
  Device state_ = Device::Unstarted;  // guarded by mutex_
  bool quit_ = false;                 // guarded by mutex_
  bool held_ = false;                 // guarded by mutex_
  // Changes not yet given to the synthesiser. The music queue keeps them
  // far below the capacity; one beyond it is dropped.
  FixedQueue<Change, SpeakerSynth::kMaxChanges> pending_;  // guarded by mutex_
  // Changes given to the synthesiser whose first sample is still to come.
  FixedQueue<Placed, SpeakerSynth::kMaxChanges> placed_;  // guarded by mutex_
  SoundStats stats_;                                      // guarded by mutex_
  std::thread keeper_;
};

}  // namespace tmz
