// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/soak_checks.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "game/game.h"
#include "game/play_field.h"
#include "host/game_file_names.h"
#include "presentation/number_reader.h"
#include "presentation/palette.h"

namespace tmz::soak {
namespace {

constexpr int kFirstFadedEntry = 138;

// Whether line `text` of "High.dat" is a name code (0..255) as a save
// writes it: its number text, one blank.
bool isCodeLine(const std::string& text) {
  if (text.size() < 3 || text.back() != ' ') return false;
  const double value = itemValue(text);
  if (value < 0 || value > 255 || value != static_cast<int>(value)) return false;
  return numberText(static_cast<int>(value)) + " " == text;
}

// Whether `text` is a single's number text and one blank.
bool isScoreLine(const std::string& text) {
  if (text.size() < 3 || text.back() != ' ') return false;
  return numberText(static_cast<float>(itemValue(text))) + " " == text;
}

void checkWorm(const GameSession& s, std::vector<std::string>& problems) {
  if (!(s.wormLength >= 1 && s.wormLength <= kWormSlots)) {
    problems.push_back("worm length " + std::to_string(s.wormLength));
    return;
  }
  const int length = static_cast<int>(s.wormLength);
  for (int i = 1; i <= length; ++i) {
    const int x = s.wormX[static_cast<std::size_t>(i)], y = s.wormY[static_cast<std::size_t>(i)];
    if (x == 0 && y == 0) continue;  // not filled yet
    const int c = x / kCellPixels, r = y / kCellPixels;
    // The head may stand one step outside, in the crash that ends the attempt.
    const bool onField =
        insideField(c, r) || (i == 1 && c >= 0 && c <= kFieldColumns + 1 && r >= 0 && r <= kFieldRows + 1);
    if (x % kCellPixels != 0 || y % kCellPixels != 0 || !onField) {
      problems.push_back("worm slot " + std::to_string(i) + " at pixel " + std::to_string(x) + "," + std::to_string(y));
    }
  }
}

// The status line of play: "Scores:" and the score from column 3, "Lives:"
// and the lives from column 29.
void checkStatusLine(const Game& game, std::vector<std::string>& problems) {
  const GameSession& s = game.session;
  const std::string score = numberText(s.score) + " ", lives = numberText(s.lives) + " ";
  const std::string shown = textAt(game, 1, 3, 7) + textAt(game, 1, 10, static_cast<int>(score.size()));
  const std::string shownLives = textAt(game, 1, 29, 6) + textAt(game, 1, 35, static_cast<int>(lives.size()));
  if (shown != "Scores:" + score || shownLives != "Lives:" + lives) {
    problems.push_back("status line \"" + shown + "\" \"" + shownLives + "\" for score " + score + "and lives " +
                       lives);
  }
}

}  // namespace

std::string textAt(const Game& game, int row, int column, int length) {
  const Picture& p = game.pc.display;
  std::string text;
  for (int c = column; c < column + length; ++c) {
    std::array<std::uint8_t, 8> cell{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const std::size_t at = static_cast<std::size_t>(8 * (row - 1) + y) * kScreenWidth + 8 * (c - 1) + x;
        if (c >= 1 && c <= 40 && p.pixels[at] != 0)
          cell[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    char found = cell == std::array<std::uint8_t, 8>{} ? ' ' : '?';
    for (int code = 33; code < 256 && found == '?'; ++code) {
      if (game.pc.font[static_cast<std::size_t>(code)] == cell) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

void checkGame(const Game& game, Entry e, std::vector<std::string>& problems) {
  const Palette& power = defaultPalette();
  const auto& palette = game.pc.display.palette;
  if (!std::equal(palette.begin() + 3 * kFirstFadedEntry, palette.end(), power.begin() + 3 * kFirstFadedEntry)) {
    problems.emplace_back("palette entries 138 to 255 changed");
  }
  if (e != Entry::PlayLoop) return;
  const GameSession& s = game.session;
  checkWorm(s, problems);
  // Without walls (level 0 and below) the worm may cross the status line;
  // a tune that waits for room in the queue may hold a reprint back.
  const auto waiting = std::count_if(game.pc.music.schedule.begin(), game.pc.music.schedule.end(),
                                     [&](const ScheduledRecord& r) { return r.start > game.pc.host.now(); });
  if (s.level >= 1 && s.level <= 9 && waiting < static_cast<long>(kMusicQueueSize) - 1) checkStatusLine(game, problems);
}

std::string checkHighScoreFile(const std::filesystem::path& folder, std::vector<std::string>& problems) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // "High.dat.lock", the lock of its saves, stays for good.
    const std::string name = entry.path().filename().string();
    if (name.starts_with("High.dat.") && name != "High.dat.lock") {
      problems.push_back("a save's temporary file is left: " + entry.path().filename().string());
    }
  }
  std::ifstream in(folder / kHighScoresFileName, std::ios::binary);
  if (!in) return {};
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  bool wellFormed = at == bytes.size() && lines.size() == 11;
  for (std::size_t i = 0; wellFormed && i < 10; ++i) wellFormed = isCodeLine(lines[i]);
  if (wellFormed) wellFormed = isScoreLine(lines[10]);
  if (!wellFormed) problems.push_back("High.dat is not as a save writes it: \"" + bytes + "\"");
  return bytes;
}

}  // namespace tmz::soak
