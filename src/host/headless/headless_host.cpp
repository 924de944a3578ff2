#include "host/headless/headless_host.h"

#include "host/posix_files.h"
#include "host/speaker_recorder.h"
#include "host/standard_error.h"

namespace tmz {

HeadlessHost::HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay)
    : script_(std::move(script)),
      startTimeOfDay_(startTimeOfDay),
      ownFiles_(std::make_unique<PosixFiles>()),
      files_(ownFiles_.get()) {
  setKeysWaiting(script_.keyDue(now_));
}

HeadlessHost::HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files)
    : script_(std::move(script)), startTimeOfDay_(startTimeOfDay), files_(&files) {
  setKeysWaiting(script_.keyDue(now_));
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  script_.waitVirtual(now_, deadline, picture_, keys);
  setKeysWaiting(script_.keyDue(now_));
}

void HeadlessHost::takeKeys(std::vector<KeyPress>& keys) {
  if (std::optional<KeyPress> key = script_.takeDueKey(now_)) keys.push_back(*key);
  setKeysWaiting(script_.keyDue(now_));
}

void HeadlessHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  if (recorder_) recorder_->change(at, divisor);
}

void HeadlessHost::writeErrorLine(std::string_view line) { writeStandardErrorLine(line); }

void HeadlessHost::recordSpeaker(const std::string& wavPath) { recorder_ = std::make_unique<SpeakerRecorder>(wavPath); }

void HeadlessHost::finish() {
  if (recorder_) recorder_->finish();
}

}  // namespace tmz
