#include "host/script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>

#include "host/picture_files.h"

namespace tmz {
namespace {

struct NamedKey {
  const char* name;
  KeyPress key;
};

const std::array<NamedKey, 12> kNamedKeys = {{
    {"up", {0, 72, false}},
    {"down", {0, 80, false}},
    {"left", {0, 75, false}},
    {"right", {0, 77, false}},
    {"enter", {13, 28, false}},
    {"esc", {27, 1, false}},
    {"backspace", {8, 14, false}},
    {"space", {32, 57, false}},
    {"tab", {9, 15, false}},
    {"shift", {0, 42, true}},
    {"ctrl", {0, 29, true}},
    {"alt", {0, 56, true}},
}};

// Rows of the US keyboard with their first scan code; shifted characters
// share the key of their unshifted one.
struct KeyRow {
  const char* plain;
  const char* shifted;
  std::uint8_t firstScan;
};
const std::array<KeyRow, 4> kKeyRows = {{
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
}};

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The machine time that `ms` milliseconds make, rounded down; whole seconds
// apart so that no long script overflows.
MachineTime cyclesAfter(std::uint64_t ms) { return ms / 1000 * kInputClockHz + millisecondsToCycles(ms % 1000); }

[[noreturn]] void fail(std::string_view source, int line, const std::string& what) {
  std::ostringstream out;
  out << source << ":" << line << ": " << what;
  throw ScriptError(out.str());
}

// The key press that types one character (US keyboard scan codes).
KeyPress keyForCharacter(unsigned char c) {
  if (c == ' ') return {32, 57, false};
  for (const KeyRow& row : kKeyRows) {
    for (const char* set : {row.plain, row.shifted}) {
      if (const char* p = std::strchr(set, c); p != nullptr && c != 0) {
        return {c, static_cast<std::uint8_t>(row.firstScan + (p - set)), false};
      }
    }
  }
  return {c, 0, false};
}

// The key press a script names ("a", "+", "up", "enter", "f1", ...).
std::optional<KeyPress> keyByName(std::string_view name) {
  if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0])) && name[0] != ' ') {
    return keyForCharacter(static_cast<unsigned char>(name[0]));
  }
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) return k.key;
  }
  if (name.size() >= 2 && name[0] == 'f') {
    int n = 0;
    auto [ptr, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc{} && ptr == name.data() + name.size() && n >= 1 && n <= 12) {
      // F1..F10 are scan codes 59..68; F11 and F12 came later, as 133 and 134.
      return KeyPress{0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n), false};
    }
  }
  return std::nullopt;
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
      // Everything after the one separating blank is typed, blanks included.
      if (rest.empty()) fail(source, lineNumber, "type needs a text");
      for (char c : rest)
        actions.push_back({ScriptAction::Kind::Key, time, keyForCharacter(static_cast<unsigned char>(c)), {}});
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
      case ScriptAction::Kind::Key: return action.key;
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

std::optional<KeyPress> ScriptRunner::takeDueKey(MachineTime now) {
  if (active() && actions_[next_].time <= now && actions_[next_].kind == ScriptAction::Kind::Key) {
    return actions_[next_++].key;
  }
  return std::nullopt;
}

}  // namespace tmz
