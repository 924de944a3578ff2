#pragma once
// A host that passes every call on to another and notes each key press the
// emulated keyboard receives: the key, the key-taking call that handed it
// over and the machine time then. It changes nothing the game sees.
#include <functional>
#include <vector>

#include "host/host.h"
#include "host/recorded_input.h"

namespace tmz {

class RecordingHost final : public Host {
 public:
  using KeyNoted = std::function<void(const RecordedKey&)>;

  // `inner` outlives this host; `noted` is called for each key as it arrives.
  RecordingHost(Host& inner, KeyNoted noted);

  MachineTime now() override;
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  void attachPicture(const Picture& picture) override;
  Hundredths startTimeOfDay() override;
  void setSpeaker(MachineTime at, std::uint32_t divisor) override;
  Files& files() override;
  void writeErrorLine(std::string_view line) override;

  const RunPosition& position() const { return position_; }

 private:
  void beginCall() { ++position_.callsSincePoll; }
  void endPoll(const std::vector<KeyPress>& keys, std::size_t before);

  Host& inner_;
  KeyNoted noted_;
  RunPosition position_;
};

}  // namespace tmz
