// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recorded games as text, one fact a line, readable and diffable; the
// format is described in docs/recording.md. A recording holds what the
// run's outcome depends on (the header and the keys) and, to check a
// replay against, what the run did (entry points, games, completed levels
// and the end).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/entry.h"
#include "game/game_session.h"
#include "game/game_settings.h"
#include "host/recorded_input.h"

namespace tmz {

inline constexpr int kRecordingFormatVersion = 1;
inline constexpr const char* kRecordingMagic = "tamazkaze-recording";

struct RecordingHeader {
  std::string program;  // the version of the program that recorded it
  std::string host;     // "window" or "headless"
  Hundredths startTimeOfDay = 0;
  std::optional<std::string> levelsDigest;  // SHA-256 of "Levels.dat"; none when there was none
  std::optional<std::string> highScores;    // the bytes of "High.dat" at the start; none when there was none
  GameSettings settings;                    // as the game starts up
};

// What a run came to: its end line after the position.
struct RecordedResult {
  std::string exit;  // the exit status ("0", "255"), or "closed" when the host ended the run
  float level = 0, score = 0, lives = 0;
  std::string screen;                     // screenDigest of the last picture
  std::optional<std::string> highScores;  // "High.dat" as the run left it
};

// One line after the header, in its plain form (comments and extra blanks
// dropped), with its line number.
struct RecordingLine {
  int line = 0;
  std::string text;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedKey> keys;
  RecordedEnd end;
  RecordedResult result;
  std::vector<RecordingLine> events;  // every line after the header, the end line last
};

// A recording that cannot be read; the message names the file and line.
struct RecordingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The header's lines, each ended by a line end.
std::string headerText(const RecordingHeader& header);

// The event lines, without line ends.
std::string keyLine(const RecordedKey& key);
std::string entryLine(const RunPosition& at, Entry entry, const GameSession& session);
std::string gameLine(const RunPosition& at, const GameSettings& settings);
std::string completedLine(const RunPosition& at, const GameSession& session, const std::string& screen);
std::string endLine(const RecordedEnd& end, const RecordedResult& result);

// A line as it is compared: without its comment and extra blanks.
std::string plainLine(std::string_view line);

// Reads a recording; `source` names it in messages. Throws RecordingError.
Recording parseRecording(std::string_view text, std::string_view source);

}  // namespace tmz
