// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iomanip>
#include <sstream>

#include "host/cp437.h"
#include "host/pc_keyboard.h"
#include "host/picture_files.h"
#include "host/trim.h"

namespace tmz {
namespace {

// The machine time that `ms` milliseconds make, rounded down; whole seconds
// apart so that no long script overflows.
MachineTime cyclesAfter(std::uint64_t ms) { return convertTicks(ms, 1000, kInputClockHz); }

std::string hexCodePoint(char32_t cp) {
  std::ostringstream text;
  text << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << static_cast<std::uint32_t>(cp);
  return text.str();
}

[[noreturn]] void fail(std::string_view source, int line, const std::string& what) {
  std::ostringstream out;
  out << source << ":" << line << ": " << what;
  throw ScriptError(out.str());
}

}  // namespace

std::vector<ScriptAction> parseScript(std::string_view text, std::string_view source) {
  std::vector<ScriptAction> actions;
  // Script time is the total of the waits so far, rounded down to whole
  // cycles only as a total: any split of the same total gives the same times,
  // so a picture taken between two waits never moves a later key.
  std::uint64_t totalMs = 0;
  MachineTime time = 0;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view body = line;
    std::size_t space = body.find_first_of(" \t");
    std::string_view verb = trim(body.substr(0, space));
    if (verb.empty() || verb[0] == '#') continue;
    std::string_view rest = space == std::string_view::npos ? std::string_view{} : body.substr(space + 1);

    if (verb == "type") {
      // Everything after the one separating blank is typed, blanks included;
      // the UTF-8 text as the keyboard types it, in code page 437.
      if (rest.empty()) fail(source, lineNumber, "type needs a text");
      for (std::string_view typed = rest; !typed.empty();) {
        const char32_t cp = nextCodePoint(typed);
        const int c = cp < 0x80 ? static_cast<int>(cp) : unicodeToCp437(cp);
        if (c < 0) {
          fail(source, lineNumber,
               "type: U+" + hexCodePoint(cp) + " is no character of code page 437 (or the text is not UTF-8)");
        }
        actions.push_back({ScriptAction::Kind::Key, time, typedCharacter(static_cast<unsigned char>(c)), {}});
      }
      continue;
    }
    // Outside "type", a # starts a comment.
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    rest = trim(rest);
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < rest.size();) {
      std::size_t j = rest.find_first_of(" \t", i);
      if (j == std::string_view::npos) j = rest.size();
      if (j > i) words.push_back(rest.substr(i, j - i));
      i = j + 1;
    }

    if (verb == "wait") {
      std::uint64_t ms = 0;
      if (words.size() != 1) fail(source, lineNumber, "wait needs one number of milliseconds");
      auto [ptr, ec] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), ms);
      if (ec != std::errc{} || ptr != words[0].data() + words[0].size() || ms > 86'400'000ULL * 7) {
        fail(source, lineNumber, "wait needs a number of milliseconds, not \"" + std::string(words[0]) + "\"");
      }
      totalMs += ms;
      time = cyclesAfter(totalMs);
    } else if (verb == "key") {
      if (words.empty()) fail(source, lineNumber, "key needs at least one key name");
      for (std::string_view name : words) {
        std::optional<KeyPress> key = keyByName(name);
        if (!key) fail(source, lineNumber, "unknown key \"" + std::string(name) + "\"");
        actions.push_back({ScriptAction::Kind::Key, time, *key, {}});
      }
    } else if (verb == "shot" || verb == "screen") {
      if (words.size() != 1) fail(source, lineNumber, std::string(verb) + " needs one file name");
      actions.push_back(
          {verb == "shot" ? ScriptAction::Kind::Shot : ScriptAction::Kind::Screen, time, {}, std::string(words[0])});
    } else {
      fail(source, lineNumber, "unknown command \"" + std::string(verb) + "\"");
    }
  }
  actions.push_back({ScriptAction::Kind::End, time, {}, {}});
  return actions;
}

std::optional<KeyPress> ScriptRunner::runDue(MachineTime now, const Picture* picture) {
  while (active() && actions_[next_].time <= now) {
    const ScriptAction& action = actions_[next_++];
    switch (action.kind) {
      case ScriptAction::Kind::Key: handedOver(action); return action.key;
      case ScriptAction::Kind::Shot:
        if (picture != nullptr) writePng(action.file, *picture);
        break;
      case ScriptAction::Kind::Screen:
        if (picture != nullptr) writeScreenDump(action.file, *picture);
        break;
      case ScriptAction::Kind::End: throw HostExit{HostExit::Reason::ScriptEnded};
    }
  }
  return std::nullopt;
}

void ScriptRunner::waitVirtual(MachineTime& now, MachineTime deadline, const Picture* picture,
                               std::vector<KeyPress>& keys) {
  while (active() && nextTime() <= deadline) {
    now = std::max(now, nextTime());
    if (std::optional<KeyPress> key = runDue(now, picture)) {
      keys.push_back(*key);
      return;
    }
  }
  now = std::max(now, deadline);
}

std::size_t ScriptRunner::dueKey(MachineTime now) const {
  for (std::size_t i = next_; i < actions_.size() && actions_[i].time <= now; ++i) {
    const ScriptAction& action = actions_[i];
    if (action.kind == ScriptAction::Kind::Key) return i;
    // A picture between keys of one instant waits for the game's rest, and
    // the keys after it come as if it were not there; a picture before the
    // first key of its instant is taken before that key.
    const bool picture = action.kind == ScriptAction::Kind::Shot || action.kind == ScriptAction::Kind::Screen;
    if (!picture || !keyHandedOver_ || action.time != lastKeyTime_) break;
  }
  return actions_.size();
}

std::optional<KeyPress> ScriptRunner::takeDueKey(MachineTime now) {
  const std::size_t i = dueKey(now);
  if (i == actions_.size()) return std::nullopt;
  const KeyPress key = actions_[i].key;
  handedOver(actions_[i]);
  if (i == next_) {
    ++next_;
  } else {
    actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));  // the pictures before it stay due
  }
  return key;
}

}  // namespace tmz
