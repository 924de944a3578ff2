#pragma once
// The PC speaker on the sound device: the audio callback renders a
// SpeakerSynth, and each divisor change is placed a fixed latency after its
// machine time, so the sound follows the game a constant small amount late.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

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
  // Called from the game thread, in increasing order of `at`.
  void change(MachineTime at, std::uint32_t divisor);

 private:
  struct Change {
    MachineTime at;  // on the synthesiser's stream clock
    std::uint32_t divisor;
  };

  SdlSpeaker() = default;
  static void render(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  std::unique_ptr<SpeakerSynth> synth_;  // audio thread only, once started
  MachineTime origin_ = 0;               // the machine time of the stream's first sample
  MachineTime lastAt_ = 0;
  std::mutex mutex_;
  std::vector<Change> pending_;  // guarded by mutex_
  std::vector<Change> taken_;    // audio thread only
};

}  // namespace tmz
