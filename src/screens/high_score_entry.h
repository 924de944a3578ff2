#pragma once
// The one stored best result and the file "High.dat" that keeps it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tmz {

struct Pc;

struct HighScoreEntry {
  std::array<std::int16_t, 10> nameCodes{};  // character codes, blank-padded
  // Points: five times the stored number. Held in 32 bits so that scores
  // above 32767 survive the round trip through the file.
  std::int32_t highScore = 0;
};

inline constexpr const char* kHighScoreFile = "High.dat";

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
