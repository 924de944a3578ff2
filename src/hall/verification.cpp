// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/verification.h"

#include <charconv>
#include <memory>
#include <sstream>
#include <vector>

#include "game/game.h"
#include "hall/replay_bound.h"
#include "host/cp437.h"
#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "program/digests.h"
#include "program/game_replay.h"
#include "program/recording_file.h"
#include "shell/entry_points.h"

namespace tmz {
namespace {

// Turns the text of a recording into either a game entry or a refusal with a reason and a line.
// verifyRecording() checks the bytes, the syntax, the level set and the length first, and then
// replays the input on a headless host. During the replay an observer notes in a GameWatch how the
// game moves from one entry point to the next. Those notes and the outcome make up the entry once
// the replay has matched. badName() stands apart and shares the length limit of a name.
constexpr std::string_view kSource = "recording";
// Counts characters, and also lines of "High.dat", which holds one character code on each.
constexpr std::size_t kNameLength = 10;

// The line number of a message that begins "recording:N: ".
int lineOf(std::string_view message) {
  const std::string prefix = std::string(kSource) + ":";
  if (message.rfind(prefix, 0) != 0) return 0;
  // Stays 0 when no number follows. "recording:12: bad" gives 12, and a message without the prefix
  // gives 0.
  int line = 0;
  const char* begin = message.data() + prefix.size();
  std::from_chars(begin, message.data() + message.size(), line);
  return line;
}

// Leaves `game` empty, which is what marks the verdict as a refusal.
Verdict refuse(std::string reason, int line = 0) {
  Verdict v;
  v.refusal = {std::move(reason), line};
  return v;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits, 3, go into the first byte and the lower six, 0x29,
    // into the second.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes reach U+FFFF, and the characters of code page 437 all lie below that.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The name "High.dat" holds: the codes of its first ten lines, as the game
// wrote them, in UTF-8 with trailing blanks dropped.
std::string storedName(const std::string& highDat) {
  std::string name;
  std::size_t at = 0;
  for (std::size_t i = 0; i < kNameLength && at < highDat.size(); ++i) {
    const std::size_t end = highDat.find('\n', at);
    std::string_view number(highDat.data() + at, (end == std::string::npos ? highDat.size() : end) - at);
    while (!number.empty() && (number.front() == ' ')) number.remove_prefix(1);
    int code = 0;
    // from_chars does not skip blanks, so they were removed above; a line without a number leaves
    // the code 0.
    std::from_chars(number.data(), number.data() + number.size(), code);
    // The mask keeps the index within 0 to 255 whatever number the line holds. A line " 65" gives
    // "A".
    appendUtf8(name, kCp437ToUnicode[static_cast<std::size_t>(code & 0xFF)]);
    at = end == std::string::npos ? highDat.size() : end + 1;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Decodes UTF-8 into code points; false when it is not UTF-8.
bool decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // The whole sequence must fit before its bytes are read: a lead byte that wants two more in a
    // text of two bytes is refused.
    if (i + static_cast<std::size_t>(extra) >= s.size() && extra > 0) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) return false;
      // Each further byte adds six bits: E2 96 88 gives 2, then 0x96, then 0x2588.
      c = (c << 6) | (n & 0x3F);
    }
    out.push_back(c);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return true;
}

struct GameWatch {
  int games = 0;
  bool finished = false;  // the game came to the name entry: no lives left, or after level 9
  bool nameAsked = false;
  std::string settings;
  int completed = 0;
  // The entry point seen before the current one; the observer recognises events by such pairs.
  Entry last = Entry::Exit;
};

// The machine time from START (the game line) to the name entry, from the
// recording's lines, which the replay has matched one by one.
MachineTime playTime(const std::vector<RecordingLine>& events) {
  MachineTime start = 0;
  bool begun = false;
  for (const RecordingLine& l : events) {
    std::istringstream words(l.text);
    std::string kind, point;
    MachineTime cycle = 0, poll = 0;
    // `poll` is read just to reach the word after it.
    words >> kind >> cycle >> poll >> point;
    if (kind == "game" && !begun) {
      start = cycle;
      begun = true;
    } else if (begun && kind == "entry" && point == entryName(Entry::HighScoreEntry)) {
      // A game line at cycle 1000 and the name entry at 51000 give 50000. Both conditions need
      // `begun`, so an earlier entry line does not count.
      return cycle - start;
    }
  }
  return 0;
}

}  // namespace

std::optional<std::string> badName(std::string_view utf8Name) {
  std::vector<char32_t> chars;
  if (!decodeUtf8(utf8Name, chars)) return "the name is not UTF-8 text";
  if (chars.empty()) return "the name is empty";
  // Counted after decoding, so a letter of two bytes is one character.
  if (chars.size() > kNameLength) return "the name is longer than 10 characters";
  bool blank = true;
  for (const char32_t c : chars) {
    const int code = unicodeToCp437(c);
    if (code < 32 || code == 127) return "the name holds a character the name entry does not take";
    if (c != U' ') blank = false;
  }
  if (blank) return "the name is all blanks";
  return std::nullopt;
}

Verdict verifyRecording(std::string_view text, const LevelSets& levels) {
  // A recording is plain ASCII text: its quoted texts escape every other byte.
  int line = 1;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Counted before the test, so that the line is right for the byte refused.
    if (c == '\n') ++line;
    if ((b < 0x20 && c != '\n' && c != '\r' && c != '\t') || b > 0x7e) {
      return refuse(
          "the recording holds a byte that is not text (" + std::to_string(b) + ") on line " + std::to_string(line),
          line);
    }
  }
  Recording recording;
  try {
    recording = parseRecording(text, kSource);
  } catch (const RecordingError& e) {
    return refuse(std::string("the recording cannot be read: ") + e.what(), lineOf(e.what()));
  }
  // The checks from here to the replay are cheap and come first, because replaying takes far
  // longer.
  if (!recording.header.levelsDigest) return refuse("the recording was made without a \"Levels.dat\"");
  const auto set = levels.find(*recording.header.levelsDigest);
  if (set == levels.end()) {
    return refuse("the recording was played on a level set this hall does not know (\"Levels.dat\" with SHA-256 " +
                  *recording.header.levelsDigest + ")");
  }
  // Compares the end the recording states, so an overlong one is refused before any of it is
  // replayed.
  if (recording.end.at.cycle > kLongestVerifiedRun) {
    return refuse("the recording ends after " + std::to_string(recording.end.at.cycle / kInputClockHz) +
                  " s of machine time, past the longest run the hall replays (" +
                  std::to_string(kLongestVerifiedRun / kInputClockHz) + " s)");
  }
  MemoryFiles files;
  // The level data comes from the hall's own sets; the recording supplies just the digest to find
  // it by.
  files.contents["Levels.dat"] = set->second;
  // The game compares its score with this record, so the replay needs the one the player had.
  if (recording.header.highScores) files.contents["High.dat"] = *recording.header.highScores;

  GameWatch watch;
  // Holds `watch` by reference, so `watch` has to outlive the replay.
  const EntryObserver observe = [&watch](Entry entry, Game& g) {
    // START is seen as the menu followed directly by a level; a level after CompleteLevel is the
    // same game going on.
    if (entry == Entry::StartLevel && watch.last == Entry::ShowMenu) {
      ++watch.games;
      if (watch.games == 1) {
        watch.settings = "speed=" + std::to_string(static_cast<int>(g.settings.speed)) +
                         " growth=" + std::to_string(static_cast<int>(g.settings.growth)) +
                         " colors=" + std::to_string(static_cast<int>(g.settings.colors));
      }
    }
    // A level counts when StartLevel directly follows CompleteLevel.
    if (entry == Entry::StartLevel && watch.last == Entry::CompleteLevel && watch.games == 1) ++watch.completed;
    if (entry == Entry::HighScoreEntry && watch.games == 1) {
      watch.finished = true;
    }
    // The name entry has loaded the stored record: it asked for a name
    // unless that record beat the score.
    if (entry == Entry::HighScoreScreen && watch.last == Entry::HighScoreEntry && watch.games == 1) {
      // A tie asks for the name: with a score of 500, a stored 500 asks and a stored 501 does not.
      watch.nameAsked = !(static_cast<double>(g.highScore.highScore) > static_cast<double>(g.session.score));
    }
    // Must stay last, since the tests above compare with the previous entry point.
    watch.last = entry;
  };
  HeadlessHost host({}, recording.header.startTimeOfDay, files);
  const ReplayOutcome outcome = replayGame(host, recording, kSource, observe);
  // Checked before `watch` is used: what was observed describes the recorded game only if the
  // replay agreed with it.
  if (!outcome.matches()) {
    return refuse("the replay does not match the recording: " + outcome.difference, lineOf(outcome.difference));
  }
  if (watch.games == 0) return refuse("the recording holds no game: START was never chosen");
  if (watch.games > 1) return refuse("the recording holds more than one game; send each game on its own");
  if (!watch.finished) return refuse("the game was stopped midway: it did not end by the last life or after level 9");

  VerifiedGame game;
  game.nameAsked = watch.nameAsked;
  // Without a name entry "High.dat" still holds the earlier record's name, so the name is left
  // empty.
  if (watch.nameAsked && outcome.run.result.highScores) game.name = storedName(*outcome.run.result.highScores);
  game.score = static_cast<long long>(outcome.run.result.score);
  game.lives = static_cast<int>(outcome.run.result.lives);
  game.levelsCompleted = watch.completed;
  game.settings = watch.settings;
  game.gameCycles = playTime(recording.events);
  game.screen = outcome.run.result.screen;
  game.levelsDigest = set->first;
  game.recordingDigest = sha256Hex({text});
  // Built from the parsed header and events, so comments and blank lines do not change this
  // digest, while recordingDigest covers the bytes as sent.
  std::string plain = headerText(recording.header);
  for (const RecordingLine& l : recording.events) plain += l.text + "\n";
  game.plainDigest = sha256Hex({plain});
  Verdict v;
  v.game = std::move(game);
  return v;
}

}  // namespace tmz
