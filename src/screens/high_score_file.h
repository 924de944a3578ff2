// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file "High.dat" that keeps the best result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/high_score_entry.h"
#include "host/game_file_names.h"
#include "presentation/text_files.h"

namespace tmz {

struct Pc;

inline constexpr const char* kHighScoreFile = kHighScoresFileName;

// Reads "High.dat" into `entry`. A missing file reads as ten blanks and 0;
// a file that is there but malformed ends the game with its run-time error.
void loadHighScore(Pc& pc, HighScoreEntry& entry);

// Rewrites "High.dat": the codes of the first ten characters of `name`,
// then `score` / 5 in single precision, one number per line. Another game
// of the player's may have saved a better result since this one loaded the
// record: under the file's lock the record is read again, and the file is
// replaced only when `score` still beats it (replacesRecord); otherwise the
// better record stays, and the HIGH SCORES screen that follows shows it.
void saveHighScore(Pc& pc, std::string_view name, float score);

// The points of the record that the bytes of a "High.dat" hold, read as
// loadHighScore reads them; none when they hold no record it could load.
std::optional<std::int32_t> storedPoints(InputBytes& bytes);
// Whether a result of `score` points replaces the record that `current`
// holds (the bytes of "High.dat", none when there is no file): when it is
// at least as high, the entry's own rule, or when there is no readable
// record to keep.
bool replacesRecord(InputBytes* current, float score);
bool replacesRecord(const std::optional<std::string>& current, float score);

// The ten characters of the stored name, trailing blanks kept. A code
// outside 0..255 raises "Illegal function call".
std::string highName(const HighScoreEntry& entry);

}  // namespace tmz
