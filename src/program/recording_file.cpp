// SPDX-License-Identifier: GPL-3.0-or-later
// Writing recordings: the header and the event lines.
#include "program/recording_file.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "shell/entry_points.h"

namespace tmz {
namespace {

std::string number(float value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return std::string(text.data(), result.ptr);
}

// Wraps at 24 hours. 4530075 hundredths give hour 12, minute 755 % 60 = 35, second 45300 % 60 = 0
// and 75 hundredths: "12:35:00.75".
std::string timeOfDay(Hundredths t) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%02u:%02u:%02u.%02u", t / 360000 % 24, t / 6000 % 60, t / 100 % 60, t % 100);
  return text.data();
}

// Bytes as a quoted text: printable characters stand for themselves, except
// the quote, the backslash and '#' (which starts a comment); CR and LF are
// \r and \n, anything else \xHH.
std::string quoted(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\"";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (b < 0x20 || b > 0x7e || c == '"' || c == '\\' || c == '#') {
      // Byte 0x1a becomes \x1a. With '#' written as \x23, the reader can cut a line at its first
      // '#' without looking for quotes.
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 15];
    } else {
      text += c;
    }
  }
  return text + "\"";
}

// The bare word means there was no file; an empty file is written as two quotes, so the two stay
// apart.
std::string optionalFile(const std::optional<std::string>& bytes) { return bytes ? quoted(*bytes) : "missing"; }

// The cycle goes first, as readPosition expects; callsSincePoll is left out, and endLine adds it
// itself.
std::string position(const RunPosition& at) { return std::to_string(at.cycle) + " " + std::to_string(at.polls); }

std::string sessionFields(const GameSession& s) {
  return "level=" + number(s.level) + " score=" + number(s.score) + " lives=" + number(s.lives);
}

// What a key is, for the reader of a recording.
std::string keyComment(const KeyPress& k) {
  // This text lands behind the '#' of a key line, which the reader drops, so a wording change here
  // does not affect how recordings compare.
  if (k.modifier) {
    switch (k.scanCode) {
      case 42: return "shift";
      case 54: return "right shift";
      case 29: return "ctrl";
      case 56: return "alt";
      default: return "modifier";
    }
  }
  // Character 224 counts as an extended key only with a scan code; with scan code 0 it is told as
  // "character 224".
  if (k.charCode == 0 || (k.charCode == 224 && k.scanCode != 0)) {
    switch (k.scanCode) {
      case 72: return "up";
      case 80: return "down";
      case 75: return "left";
      case 77: return "right";
      case 133: return "f11";
      case 134: return "f12";
      default:
        // Scan code 59 gives f1 and 68 gives f10.
        if (k.scanCode >= 59 && k.scanCode <= 68) return "f" + std::to_string(k.scanCode - 58);
        return "extended key";
    }
  }
  switch (k.charCode) {
    case 13: return "enter";
    case 27: return "esc";
    case 8: return "backspace";
    case 9: return "tab";
    case 32: return "space";
    default:
      if (k.charCode > 32 && k.charCode < 127) return std::string("'") + static_cast<char>(k.charCode) + "'";
      return "character " + std::to_string(k.charCode);
  }
}

}  // namespace

std::string headerText(const RecordingHeader& h) {
  std::string text = std::string(kRecordingMagic) + " " + std::to_string(kRecordingFormatVersion) + "\n";
  text += "program " + h.program + "\n";
  text += "host " + h.host + "\n";
  text += "start-time " + timeOfDay(h.startTimeOfDay) + "\n";
  text += "levels-dat " + h.levelsDigest.value_or("missing") + "\n";
  text += "high-dat " + optionalFile(h.highScores) + "\n";
  text += "settings speed=" + number(h.settings.speed) + " growth=" + number(h.settings.growth) +
          " colors=" + number(h.settings.colors) + "\n";
  return text;
}

// The sixth word is there only for a modifier key; readKeyLine accepts five words or six.
std::string keyLine(const RecordedKey& k) {
  std::string text = "key " + std::to_string(k.cycle) + " " + std::to_string(k.poll) + " " +
                     std::to_string(k.key.charCode) + " " + std::to_string(k.key.scanCode);
  if (k.key.modifier) text += " modifier";
  return text + "  # " + keyComment(k.key);
}

std::string entryLine(const RunPosition& at, Entry entry, const GameSession& session) {
  return "entry " + position(at) + " " + entryName(entry) + " " + sessionFields(session);
}

std::string gameLine(const RunPosition& at, const GameSettings& s) {
  return "game " + position(at) + " speed=" + number(s.speed) + " growth=" + number(s.growth) +
         " colors=" + number(s.colors);
}

std::string completedLine(const RunPosition& at, const GameSession& session, const std::string& screen) {
  return "completed " + position(at) + " " + sessionFields(session) + " screen=" + screen;
}

// Ten words with the leading "end", the count readEventLine insists on; the quoted file may hold
// blanks and is still one word.
std::string endLine(const RecordedEnd& end, const RecordedResult& r) {
  return "end " + position(end.at) + " " + std::to_string(end.at.callsSincePoll) + " exit=" + r.exit +
         " level=" + number(r.level) + " score=" + number(r.score) + " lives=" + number(r.lives) +
         " screen=" + r.screen + " high-dat=" + optionalFile(r.highScores);
}

}  // namespace tmz
