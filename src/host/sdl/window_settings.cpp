// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/window_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/pc_keyboard.h"
#include "host/standard_error.h"

namespace tmz {
namespace {

namespace fs = std::filesystem;

// Converts the window's settings between a struct and a text file, and finds, reads and replaces
// that file. Loading passes the whole text to the parser, which stops at the first bad line, so a
// caller gets either complete settings or the defaults. Saving formats the struct and goes through
// a temporary file that is renamed over the old one. The keep flag set by loading tells the caller
// whether saving may follow, since saving itself doesn't check what it replaces.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Only these exact lower-case words count; anything else is left for the caller to report.
std::optional<bool> yesNo(std::string_view v) {
  if (v == "yes") return true;
  if (v == "no") return false;
  return std::nullopt;
}

std::optional<int> wholeNumber(std::string_view v) {
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // Parsing stops at the first character that is no digit, so the end must be reached too: "12px"
  // is refused, as are an empty text, a number too large for int and one with spaces around it.
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return n;
}

// Read by both the parser and the formatter, so a word that is written is one that is accepted
// again.
constexpr struct {
  Scaling scaling;
  std::string_view name;
} kScalingNames[] = {{Scaling::Aspect, "4:3"}, {Scaling::Integer, "whole-blocks"}, {Scaling::Square, "square-pixels"}};

std::string_view scalingWord(Scaling s) {
  for (const auto& n : kScalingNames) {
    if (n.scaling == s) return n.name;
  }
  return "4:3";
}

// The largest window the settings take, in each direction.
constexpr int kLargestWindow = 16384;

}  // namespace

std::optional<WindowSettings> parseWindowSettings(std::string_view text, std::string& error) {
  WindowSettings s;
  int number = 0;
  while (!text.empty()) {
    // Blank lines and comments count too, so the number in an error matches what an editor shows.
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline leaves the text empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    const auto bad = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return std::nullopt;
    };
    if (equals == std::string_view::npos) return bad("no \"=\"");
    const std::string_view name = trimmed(line.substr(0, equals));
    // A value never holds "#": what follows one is a comment.
    std::string_view value = line.substr(equals + 1);
    // Without a "#", find gives npos and substr keeps the whole value.
    value = trimmed(value.substr(0, value.find('#')));
    if (name == "fullscreen" || name == "mute") {
      const auto v = yesNo(value);
      if (!v) return bad(std::string(name) + " is yes or no");
      (name == "fullscreen" ? s.fullscreen : s.mute) = *v;
    } else if (name == "scaling") {
      bool known = false;
      for (const auto& n : kScalingNames) {
        if (value == n.name) {
          s.scaling = n.scaling;
          known = true;
        }
      }
      if (!known) return bad("scaling is 4:3, whole-blocks or square-pixels");
    } else if (name == "window") {
      const std::size_t x = value.find('x');
      const auto w = x == std::string_view::npos ? std::nullopt : wholeNumber(value.substr(0, x));
      const auto h = x == std::string_view::npos ? std::nullopt : wholeNumber(value.substr(x + 1));
      // Both halves must be whole numbers from 1 to 16384. They aren't trimmed around the "x", so
      // "960 x 720" is refused.
      if (!w || !h || *w < 1 || *h < 1 || *w > kLargestWindow || *h > kLargestWindow) {
        return bad("window is WIDTHxHEIGHT, such as 960x720");
      }
      s.windowWidth = *w;
      s.windowHeight = *h;
    } else if (name == "volume") {
      const auto v = wholeNumber(value);
      if (!v || *v < 0 || *v > 100) return bad("volume is 0 to 100");
      s.volume = *v;
    } else if (name.starts_with("key ") || name.starts_with("key\t")) {
      // Both prefixes are four characters long; further blanks before the code are trimmed away.
      const std::string_view code = trimmed(name.substr(4));
      if (keyByDomCode(code) == nullptr)
        return bad("no key " + std::string(code) + " (keys go by their DOM code: KeyW, Numpad8, ArrowUp)");
      if (!keyByName(value))
        return bad("no PC key " + std::string(value) + " (up, down, left, right, enter, esc, a ...)");
      // Copied into strings, since the views point into the caller's text. A code given twice
      // keeps its last key, just as a repeated setting keeps its last value.
      s.keys[std::string(code)] = std::string(value);
    } else {
      // An unknown name fails the whole text, so a new setting needs a branch here as well as a
      // line in formatWindowSettings.
      return bad("unknown setting " + std::string(name));
    }
  }
  return s;
}

// One line of the file: the setting, then its comment in a column.
static std::string settingLine(const std::string& setting, const char* comment) {
  constexpr std::size_t kCommentColumn = 24;
  std::string line = setting;
  // Pads to 24 characters, so "mute = no" gets 15 spaces. A setting of 24 or more still gets one
  // space before the "#".
  line.resize(std::max(kCommentColumn, line.size() + 1), ' ');
  return line + "# " + comment + "\n";
}

std::string formatWindowSettings(const WindowSettings& s) {
  std::string text =
      "# TAMAZKAZE's window settings, written at the end of each run in a window.\n"
      "# Lines of name = value; a file with a bad line is ignored (and kept).\n";
  text += settingLine("fullscreen = " + std::string(s.fullscreen ? "yes" : "no"), "yes or no");
  text += settingLine("scaling = " + std::string(scalingWord(s.scaling)), "4:3, whole-blocks or square-pixels");
  // An unknown size is left out, because the parser refuses 0; reading the file back then leaves
  // it at 0.
  if (s.windowWidth > 0 && s.windowHeight > 0) {
    text += settingLine("window = " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight),
                        "the window's size off the whole screen");
  }
  text += settingLine("volume = " + std::to_string(s.volume), "the speaker, 0 to 100 per cent");
  text += settingLine("mute = " + std::string(s.mute ? "yes" : "no"), "yes or no (F9 turns it)");
  text +=
      "# key CODE = KEY: the physical key CODE (KeyW, Numpad8, ...) gives the PC key\n"
      "# KEY (up, down, left, right, enter, esc, a, ...).\n";
  for (const auto& [code, key] : s.keys) text += "key " + code + " = " + key + "\n";
  return text;
}

std::map<int, KeyPress> keyMapPresses(const std::map<std::string, std::string>& keys) {
  std::map<int, KeyPress> presses;
  for (const auto& [code, name] : keys) {
    const PhysicalKey* key = keyByDomCode(code);
    const std::optional<KeyPress> press = keyByName(name);
    // Takes any map, not just a parsed one, so an entry whose code or name isn't found is passed
    // over.
    if (key != nullptr && press) presses[key->usb] = *press;
  }
  return presses;
}

fs::path windowSettingsPath(const std::optional<std::string>& configHome, const std::optional<std::string>& home) {
  // A relative or empty path counts as unset: "conf" here with a home of "/home/me" leads to
  // /home/me/.config.
  if (configHome && !configHome->empty() && configHome->front() == '/') {
    return fs::path(*configHome) / "tamazkaze" / "settings.conf";
  }
  if (home && !home->empty() && home->front() == '/') {
    return fs::path(*home) / ".config" / "tamazkaze" / "settings.conf";
  }
  return {};
}

WindowSettings loadWindowSettings(const fs::path& path, bool& keep) {
  // With no path there is nowhere to save, so keep is false from the start.
  keep = !path.empty();
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  if (std::optional<WindowSettings> s = parseWindowSettings(text, error)) return *s;
  writeStandardErrorLine("ignoring the settings in " + path.string() + " (" + error + "); the file is left as it is");
  // Saving now would replace the player's file with the defaults.
  keep = false;
  return {};
}

void saveWindowSettings(const fs::path& path, const WindowSettings& settings) {
  const std::string text = formatWindowSettings(settings);
  const auto failed = [&](const std::string& why) {
    writeStandardErrorLine("cannot keep the window's settings in " + path.string() + ": " + why);
  };
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return failed(ec.message());
  // In the same folder, so the rename stays within one file system. mkstemp writes the real name
  // over the X's, and the messages and the rename use the result.
  std::string temporary = (path.parent_path() / "settings.conf.XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failed(std::strerror(errno));
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // Interrupted by a signal before any byte was written: the same part is tried again.
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, or the loop might never end. A short write only
    // moves done on, and the rest follows.
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const int error = errno;
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // empty or partial file.
  ok = ok && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // The rename swaps the file in one step, so a reader finds the old text or the new, never a
  // mixture. On failure the old file stays and the temporary one is removed.
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int why = ok ? errno : error;
    ::unlink(temporary.c_str());
    return failed(std::strerror(why));
  }
}

}  // namespace tmz
