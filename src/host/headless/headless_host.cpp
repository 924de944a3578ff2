// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/headless/headless_host.h"

#include "host/posix_files.h"
#include "host/speaker_recorder.h"
#include "host/standard_error.h"

namespace tmz {

// Carries out a scripted run's outside effects: speaker changes go to a recorder if one was set
// up, and error lines to standard error. Recording starts with recordSpeaker and is written by
// finish.
HeadlessHost::HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay)
    : VirtualTimeHost(std::move(script), startTimeOfDay, nullptr), ownFiles_(std::make_unique<PosixFiles>()) {
  // The base is built before ownFiles_, so it starts with a null pointer and gets the files here.
  setFiles(*ownFiles_);
}

HeadlessHost::HeadlessHost(std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files)
    : VirtualTimeHost(std::move(script), startTimeOfDay, &files) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  if (recorder_) recorder_->change(at, divisor);
}

void HeadlessHost::writeErrorLine(std::string_view line) { writeStandardErrorLine(line); }

void HeadlessHost::recordSpeaker(const std::string& wavPath) { recorder_ = std::make_unique<SpeakerRecorder>(wavPath); }

void HeadlessHost::finish() {
  if (recorder_) recorder_->finish();
}

}  // namespace tmz
