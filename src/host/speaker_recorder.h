#pragma once
// Renders the speaker's time-stamped divisor changes into a mono 16-bit
// WAV file, for listening to and analysing headless runs.
#include <cstdint>
#include <string>
#include <vector>

#include "host/machine_time.h"

namespace tmz {

class SpeakerRecorder {
 public:
  explicit SpeakerRecorder(std::string path);
  ~SpeakerRecorder();  // writes the file
  SpeakerRecorder(const SpeakerRecorder&) = delete;
  SpeakerRecorder& operator=(const SpeakerRecorder&) = delete;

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
