#pragma once
// The PC speaker on the sound device: the audio callback renders a
// SpeakerSynth, and each divisor change is placed a fixed latency after its
// machine time, so the sound follows the game a constant small amount late.
// The device's sample clock and the system clock drift apart slowly; the
// callback watches the gap between them and moves the mapping back when it
// has grown by more than a few milliseconds.
//
// The game thread hands the changes over in a queue of fixed size under a
// lock; the callback takes them and renders without allocating.
#include <cstdint>
#include <memory>
#include <mutex>

#include "host/fixed_queue.h"
#include "host/machine_time.h"
#include "host/sdl/steady_machine_clock.h"
#include "host/speaker_synth.h"

namespace tmz {

class SdlSpeaker {
 public:
  // Opens and starts the default sound device; nullptr when there is none.
  // Needs SDL's audio subsystem.
  static std::unique_ptr<SdlSpeaker> open(const SteadyMachineClock& clock);
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // From machine time `at` on, the square wave of `divisor` (0: silence).
  // Called from the game thread.
  void change(MachineTime at, std::uint32_t divisor);

 private:
  explicit SdlSpeaker(const SteadyMachineClock& clock) : clock_(clock) {}
  static void render(void* self, std::uint8_t* stream, int bytes);
  // Follows the drift between the sample clock and the system clock.
  void track(std::int64_t streamAhead);

  const SteadyMachineClock& clock_;
  std::uint32_t device_ = 0;
  std::unique_ptr<SpeakerSynth> synth_;  // audio thread only, once started
  std::uint64_t samplesRendered_ = 0;    // audio thread only

  std::mutex mutex_;
  // The machine time that the stream's first sample stands for; moved to
  // follow drift.
  std::int64_t origin_ = 0;
  // How far the stream runs ahead of the system clock at a callback: its
  // running average, and the value it had once the device had settled.
  double ahead_ = 0;
  double settledAhead_ = 0;
  bool settled_ = false;
  // Changes on the stream's clock, not yet given to the synthesiser. The
  // music queue keeps them far below the capacity; one beyond it is dropped.
  FixedQueue<SpeakerChange, SpeakerSynth::kMaxChanges> pending_;  // guarded by mutex_
};

}  // namespace tmz
