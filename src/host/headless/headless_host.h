// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless host: no window, no sound device, virtual time. Its clock
// moves only when the game waits, jumping straight to the next event, so a
// scripted run is deterministic and much faster than real time.
#include <memory>
#include <string>
#include <vector>

#include "host/virtual_time_host.h"

namespace tmz {

class PosixFiles;
class SpeakerRecorder;

class HeadlessHost final : public VirtualTimeHost {
 public:
  // Files are those of the current folder.
  HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay);
  // Files are `files`, which outlive the host.
  HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files);
  ~HeadlessHost() override;

  void setSpeaker(MachineTime at, std::uint32_t divisor) override;
  void writeErrorLine(std::string_view line) override;

  // Records the speaker into a WAV file, written by finish(). Throws
  // OutputError naming the file when it cannot be opened.
  void recordSpeaker(const std::string& wavPath);
  // Writes the recording, if there is one, once the game has ended. Throws
  // OutputError naming the file when it cannot be written.
  void finish();

 private:
  std::unique_ptr<SpeakerRecorder> recorder_;
  std::unique_ptr<PosixFiles> ownFiles_;  // when none were given
};

}  // namespace tmz
