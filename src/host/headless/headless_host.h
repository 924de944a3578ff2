#pragma once
// The headless host: no window, no sound device, virtual time. Its clock
// moves only when the game waits, jumping straight to the next event, so a
// scripted run is deterministic and much faster than real time.
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script.h"

namespace tmz {

class PosixFiles;
class SpeakerRecorder;

class HeadlessHost final : public Host {
 public:
  // Files are those of the current folder.
  HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay);
  // Files are `files`, which outlive the host.
  HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files);
  ~HeadlessHost() override;

  MachineTime now() override { return now_; }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  void attachPicture(const Picture& picture) override { picture_ = &picture; }
  Hundredths startTimeOfDay() override { return startTimeOfDay_; }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override;
  Files& files() override { return *files_; }
  void writeErrorLine(std::string_view line) override;

  // Records the speaker into a WAV file, written by finish(). Throws
  // OutputError naming the file when it cannot be opened.
  void recordSpeaker(const std::string& wavPath);
  // Writes the recording, if there is one, once the game has ended. Throws
  // OutputError naming the file when it cannot be written.
  void finish();

 private:
  ScriptRunner script_;
  Hundredths startTimeOfDay_;
  MachineTime now_ = 0;
  const Picture* picture_ = nullptr;
  std::unique_ptr<SpeakerRecorder> recorder_;
  std::unique_ptr<PosixFiles> ownFiles_;  // when none were given
  Files* files_;
};

}  // namespace tmz
