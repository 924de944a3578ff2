#pragma once
// Renders the speaker's time-stamped divisor changes into a mono 16-bit
// WAV file at 44 100 samples per second, for listening to and analysing
// headless runs. The file is written when the recorder goes away: up to the
// last change and a short tail after it.
#include <cstdint>
#include <string>
#include <vector>

#include "host/machine_time.h"

namespace tmz {

inline constexpr int kRecordingSampleRate = 44'100;

class SpeakerRecorder {
 public:
  explicit SpeakerRecorder(std::string path);
  ~SpeakerRecorder();  // writes the file; says so on standard error if it cannot
  SpeakerRecorder(const SpeakerRecorder&) = delete;
  SpeakerRecorder& operator=(const SpeakerRecorder&) = delete;

  // As Host::setSpeaker: a change not later than earlier ones replaces them.
  void change(MachineTime at, std::uint32_t divisor);

 private:
  struct Change {
    MachineTime at;
    std::uint32_t divisor;
  };
  std::string path_;
  std::vector<Change> changes_;
};

}  // namespace tmz
