#include "host/recording_host.h"

namespace tmz {

RecordingHost::RecordingHost(Host& inner, KeyNoted noted) : inner_(inner), noted_(std::move(noted)) {}

MachineTime RecordingHost::now() {
  beginCall();
  position_.cycle = inner_.now();
  return position_.cycle;
}

void RecordingHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  beginCall();
  const std::size_t before = keys.size();
  inner_.waitUntil(deadline, keys);
  endPoll(keys, before);
}

void RecordingHost::takeKeys(std::vector<KeyPress>& keys) {
  beginCall();
  const std::size_t before = keys.size();
  inner_.takeKeys(keys);
  endPoll(keys, before);
}

void RecordingHost::endPoll(const std::vector<KeyPress>& keys, std::size_t before) {
  ++position_.polls;
  position_.callsSincePoll = 0;
  try {
    position_.cycle = inner_.now();
  } catch (const HostExit&) {
    // The window closed as the call returned. The game's next call ends the
    // run before these keys can do anything, so they are left out, and a
    // replay ends at that call just the same.
    return;
  }
  for (std::size_t i = before; i < keys.size(); ++i) noted_({position_.polls, position_.cycle, keys[i], 0});
}

void RecordingHost::attachPicture(const Picture& picture) {
  beginCall();
  inner_.attachPicture(picture);
}

Hundredths RecordingHost::startTimeOfDay() {
  beginCall();
  return inner_.startTimeOfDay();
}

void RecordingHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  beginCall();
  inner_.setSpeaker(at, divisor);
}

Files& RecordingHost::files() {
  beginCall();
  return inner_.files();
}

void RecordingHost::writeErrorLine(std::string_view line) {
  beginCall();
  inner_.writeErrorLine(line);
}

}  // namespace tmz
