// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Renders the speaker's time-stamped divisor changes into a mono 16-bit
// WAV file at 44 100 samples per second, for listening to and analysing
// headless runs. The file is opened when the recorder is made and written
// by finish(): up to the last change and a short tail after it, or up to
// the format's limit of 4 GiB.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/machine_time.h"
#include "host/output_file.h"
#include "host/speaker_synth.h"

namespace tmz {

inline constexpr int kRecordingSampleRate = 44'100;
// The most sample bytes a WAV file holds: its sizes are 32 bits, and the
// RIFF size counts 36 bytes of header besides (some 13.5 hours at this rate).
inline constexpr std::uint64_t kWavDataLimit = (0xFFFF'FFFFull - 36) & ~std::uint64_t{1};

class SpeakerRecorder {
 public:
  // Throws what OutputFile throws when the file cannot be opened for
  // writing. `dataLimit` (bytes of samples) is the format's own but for
  // tests.
  explicit SpeakerRecorder(std::string path, std::uint64_t dataLimit = kWavDataLimit);

  // As Host::setSpeaker: a change not later than earlier ones replaces them.
  void change(MachineTime at, std::uint32_t divisor);

  // Renders the recording and puts the file in place, whole. A recording
  // longer than the format holds is cut at its limit, put in place, and
  // then told of by an OutputError. Throws OutputError naming the file when
  // it cannot be written, and HostExit when a stop signal comes while it
  // renders (the target then stays as it was). A recorder that goes away
  // unfinished leaves the target as it was.
  void finish();

 private:
  std::unique_ptr<OutputFile> file_;
  std::uint64_t dataLimit_;
  std::vector<SpeakerChange> changes_;
};

}  // namespace tmz
