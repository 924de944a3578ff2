#pragma once
// The file "High.dat" that keeps the best result.
#include <string>
#include <string_view>

#include "game/high_score_entry.h"
#include "host/game_file_names.h"

namespace tmz {

struct Pc;

inline constexpr const char* kHighScoreFile = kHighScoresFileName;

// Reads "High.dat" into `entry`. A missing file reads as ten blanks and 0;
// a file that is there but malformed ends the game with its run-time error.
void loadHighScore(Pc& pc, HighScoreEntry& entry);

// Rewrites "High.dat": the codes of the first ten characters of `name`,
// then `score` / 5 in single precision, one number per line.
void saveHighScore(Pc& pc, std::string_view name, float score);

// The ten characters of the stored name, trailing blanks kept. A code
// outside 0..255 raises "Illegal function call".
std::string highName(const HighScoreEntry& entry);

}  // namespace tmz
