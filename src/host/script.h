// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scripted runs: a list of timed actions (key presses, screenshots, screen
// dumps) that either host carries out as machine time reaches them.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace tmz {

struct ScriptAction {
  enum class Kind { Key, Shot, Screen, End } kind = Kind::End;
  MachineTime time = 0;
  KeyPress key{};
  std::string file;
};

// A malformed script line; the message names the line.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a script; `source` names it in error messages. The last action is
// always End, at the time the script runs out.
std::vector<ScriptAction> parseScript(std::string_view text, std::string_view source);

// Carries out a script's actions in order, as time reaches them. Pictures
// are taken while the game is at rest (in a wait). A shot or screen line
// between waits, or between keys of one instant, never changes the run:
// keys after it at its instant are handed over as if it were not there.
class ScriptRunner {
 public:
  ScriptRunner() = default;
  explicit ScriptRunner(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

  bool active() const { return next_ < actions_.size(); }
  // The time of the next action; only while active().
  MachineTime nextTime() const { return actions_[next_].time; }

  // A wait on virtual time (the headless, web and test hosts): carries out
  // the actions due by `deadline` in order, moving `now` on to each, and
  // stops after the first key press, which it appends to `keys`; without
  // one, `now` comes to the deadline. Throws HostExit when the script runs
  // out.
  void waitVirtual(MachineTime& now, MachineTime deadline, const Picture* picture, std::vector<KeyPress>& keys);

  // Carries out every action due by `now` and stops after the first key
  // press, which it returns. Throws HostExit when the script runs out.
  std::optional<KeyPress> runDue(MachineTime now, const Picture* picture);
  // Only a key press that is due, passing over pictures due before it and
  // leaving them for a wait: pictures are taken while the game is at rest,
  // not half-way through a drawing.
  std::optional<KeyPress> takeDueKey(MachineTime now);
  // Whether takeDueKey(now) would return a key.
  bool keyDue(MachineTime now) const { return dueKey(now) < actions_.size(); }

 private:
  // The index of the key takeDueKey(now) would take, or actions_.size().
  std::size_t dueKey(MachineTime now) const;
  void handedOver(const ScriptAction& key) {
    keyHandedOver_ = true;
    lastKeyTime_ = key.time;
  }

  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
  bool keyHandedOver_ = false;
  MachineTime lastKeyTime_ = 0;  // of the last key handed over
};

}  // namespace tmz
