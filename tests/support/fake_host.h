// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one stand-in host of the tests: the headless host (virtual time,
// scripted keys, screen dumps) that also keeps what the speaker was told and
// can wake late from its waits, as a real clock does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/script.h"

namespace tmz::test {

inline constexpr Hundredths kNoon = 12 * 360000;

struct SpeakerChange {
  MachineTime at;
  std::uint32_t divisor;
  bool operator==(const SpeakerChange&) const = default;
};

struct FakeHostSetup {
  std::string script = "wait 3600000\n";  // an hour with no keys
  Hundredths startTimeOfDay = kNoon;
  MachineTime startAt = 0;   // the machine time when the game begins
  MachineTime lateness = 0;  // each wait ends this many cycles after its deadline
  Files* files = nullptr;    // the game's files; those of the current folder when not set
};

class FakeHost final : public Host {
 public:
  explicit FakeHost(const FakeHostSetup& setup = {});

  MachineTime now() override;
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  void attachPicture(const Picture& picture) override;
  Hundredths startTimeOfDay() override;
  void setSpeaker(MachineTime at, std::uint32_t divisor) override;
  Files& files() override;
  void writeErrorLine(std::string_view line) override;

  // Lets machine time pass outside the game's waits.
  void advance(MachineTime cycles);

  // The script as read; its "screen" lines name the dumps it writes.
  const std::vector<ScriptAction>& script() const { return script_; }
  // Every speaker change in the order the game announced it.
  const std::vector<SpeakerChange>& announced() const { return announced_; }
  // The speaker's changes as it sounds them: a change replaces those
  // announced for its time and later.
  const std::vector<SpeakerChange>& speaker() const { return speaker_; }

 private:
  void passTo(MachineTime t);

  std::vector<ScriptAction> script_;
  HeadlessHost inner_;
  MachineTime lateness_;
  std::vector<KeyPress> arrived_;  // keys that came while time was passed on
  std::vector<SpeakerChange> announced_;
  std::vector<SpeakerChange> speaker_;
};

}  // namespace tmz::test
