// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Verifying a submitted recording: it is read, checked against a level set
// the hall knows and replayed headless from its own start; what the replay
// computes is the entry, and the recording's own claims are only compared.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tmz {

// A game the replay confirmed, as the hall lists it.
struct VerifiedGame {
  std::string name;        // as typed at the name entry, trailing blanks dropped (UTF-8)
  bool nameAsked = false;  // whether the game asked for a name
  long long score = 0;
  int lives = 0;
  int levelsCompleted = 0;
  std::string settings;          // "speed=S growth=G colors=C" as START began the game
  std::uint64_t gameCycles = 0;  // machine time from START to the game's end
  std::string screen;            // SHA-256 of the final screen
  std::string levelsDigest;      // SHA-256 of the level set it was played on
  std::string recordingDigest;   // SHA-256 of the recording's bytes
  // SHA-256 of its lines without comments or blanks: two files that differ
  // only there are one recording.
  std::string plainDigest;
};

// Why a recording is not an entry: the reason, and the recording's line it
// concerns (0 when none).
struct Refusal {
  std::string reason;
  int line = 0;
};

struct Verdict {
  std::optional<VerifiedGame> game;
  Refusal refusal;
};

// "Levels.dat" files by their SHA-256.
using LevelSets = std::map<std::string, std::string>;

// Replays `recording` (its bytes) on the level set it names.
Verdict verifyRecording(std::string_view recording, const LevelSets& levels);

// A name sent with a submission, checked as the name entry would take it:
// one to ten characters a keyboard types into it. Returns the refusal's
// reason, or nothing when the name is good.
std::optional<std::string> badName(std::string_view utf8Name);

}  // namespace tmz
