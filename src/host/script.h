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

// Carries out a script's actions in order, as time reaches them.
class ScriptRunner {
 public:
  ScriptRunner() = default;
  explicit ScriptRunner(std::vector<ScriptAction> actions) : actions_(std::move(actions)) {}

  bool active() const { return next_ < actions_.size(); }
  // The time of the next action; only while active().
  MachineTime nextTime() const { return actions_[next_].time; }

  // Carries out every action due by `now` and stops after the first key
  // press, which it returns. Throws HostExit when the script runs out.
  std::optional<KeyPress> runDue(MachineTime now, const Picture* picture);
  // Only a key press that is due, leaving any other action for a wait:
  // pictures are taken while the game is at rest, not half-way through a
  // drawing.
  std::optional<KeyPress> takeDueKey(MachineTime now);

 private:
  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
};

}  // namespace tmz
