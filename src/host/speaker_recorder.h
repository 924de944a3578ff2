#pragma once
// Renders the speaker's time-stamped divisor changes into a mono 16-bit
// WAV file at 44 100 samples per second, for listening to and analysing
// headless runs. The file is opened when the recorder is made and written
// by finish(): up to the last change and a short tail after it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/machine_time.h"
#include "host/speaker_synth.h"

namespace tmz {

inline constexpr int kRecordingSampleRate = 44'100;

class SpeakerRecorder {
 public:
  // Throws OutputError naming the file when it cannot be opened for
  // writing.
  explicit SpeakerRecorder(std::string path);

  // As Host::setSpeaker: a change not later than earlier ones replaces them.
  void change(MachineTime at, std::uint32_t divisor);

  // Renders the recording and writes the file. Throws OutputError
  // naming the file when it cannot be written. A recorder that goes away
  // unfinished leaves the file empty.
  void finish();

 private:
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, CloseFile> file_;
  std::vector<SpeakerChange> changes_;
};

}  // namespace tmz
