// Loading and saving the best result in "High.dat".
#include "screens/high_score_file.h"

#include <limits>

#include "presentation/pc.h"
#include "presentation/run_time_error.h"

namespace tmz {
namespace {

constexpr std::int16_t kBlank = 32;
constexpr std::int64_t kStoredScoreUnit = 5;

}  // namespace

void loadHighScore(Pc& pc, HighScoreEntry& entry) {
  // A machine that never had the file starts from an empty record rather
  // than ending the game; the first qualifying score creates the file.
  if (fileIsMissing(pc, kHighScoreFile)) {
    pollEvents(pc);
    entry.nameCodes.fill(kBlank);
    entry.highScore = 0;
    return;
  }
  openForInput(pc, kHighScoreFile);
  for (std::int16_t& code : entry.nameCodes) code = readNumber(pc);
  const std::int32_t stored = readLongNumber(pc);
  closeFile(pc);
  const std::int64_t points = stored * kStoredScoreUnit;
  if (points < std::numeric_limits<std::int32_t>::min() || points > std::numeric_limits<std::int32_t>::max())
    raiseError(ErrorCode::Overflow);
  entry.highScore = static_cast<std::int32_t>(points);
}

void saveHighScore(Pc& pc, std::string_view name, float score) {
  openForOutput(pc, kHighScoreFile);
  for (std::size_t i = 0; i < 10; ++i) writeLine(pc, static_cast<int>(static_cast<unsigned char>(name[i])));
  writeLine(pc, score / static_cast<float>(kStoredScoreUnit));
  closeFile(pc);
}

std::string highName(const HighScoreEntry& entry) {
  std::string name;
  for (std::int16_t code : entry.nameCodes) {
    if (code < 0 || code > 255) raiseError(ErrorCode::IllegalFunctionCall);
    name += static_cast<char>(static_cast<unsigned char>(code));
  }
  return name;
}

}  // namespace tmz
