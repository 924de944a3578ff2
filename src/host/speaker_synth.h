#pragma once
// Turns the speaker's time-stamped divisor changes into audio samples: a
// band-limited square wave, free of clicks and DC. Used by the SDL audio
// callback and by the WAV recorder alike.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/machine_time.h"

namespace tmz {

class SpeakerSynth {
 public:
  explicit SpeakerSynth(int sampleRate);
  ~SpeakerSynth();
  SpeakerSynth(const SpeakerSynth&) = delete;
  SpeakerSynth& operator=(const SpeakerSynth&) = delete;

  int sampleRate() const;
  // From machine time `at` on, a square wave of 1193182 / divisor Hz;
  // divisor 0 is silence. Changes come in increasing order of `at`.
  void change(MachineTime at, std::uint32_t divisor);
  // Renders the next `count` samples. Sample n of the whole stream stands
  // for machine time n * 1193182 / sampleRate.
  void render(std::int16_t* out, std::size_t count);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tmz
