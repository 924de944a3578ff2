// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game: a score at least as high as the stored one is entered
// under a typed name and saved; the HIGH SCORES screen follows either way.
#include <string>

#include "game/game.h"
#include "presentation/key_texts.h"
#include "presentation/turtle.h"
#include "screens/high_score_file.h"
#include "screens/screen_entries.h"

namespace tmz {
namespace {

constexpr int kEntryColor = 41;
constexpr std::size_t kNameLength = 10;
constexpr int kNameRow = 12;
constexpr int kNameColumn = 17;

void showTypedName(Pc& pc, const std::string& typedName) {
  locateCursor(pc, kNameRow, kNameColumn);
  printText(pc, typedName, true);
}

void drawEntryScreen(Pc& pc) {
  clearScreen(pc);
  setTextColor(pc, kEntryColor);
  locateCursor(pc, 5, 12);
  printText(pc, "You made it to", true);
  locateCursor(pc, 6, 12);
  printText(pc, "the high scores", true);
  locateCursor(pc, kNameRow, 11);
  printText(pc, "Name:", true);
  drawCommands(pc, "bm78,28c44d24f1r136e1u24h1l136");
  drawCommands(pc, "bm77,27c42d26f1r138e1u26h1l138");
}

// Reads keys until Enter. Every other key text but Backspace goes into the
// name whole, so an extended key typed at nine characters makes eleven.
std::string typeName(Pc& pc) {
  std::string typedName;
  for (;;) {
    const std::string key = readKey(pc);
    if (key == keys::kEnter) return typedName;
    if (key == keys::kBackspace) {
      if (!typedName.empty()) {
        typedName.pop_back();
        locateCursor(pc, kNameRow, kNameColumn);
        printText(pc, std::string(kNameLength, ' '), true);
        showTypedName(pc, typedName);
      }
    } else if (!key.empty()) {
      if (typedName.size() < kNameLength) {
        typedName += key;
        showTypedName(pc, typedName);
      }
    } else {
      idle(pc);
    }
  }
}

}  // namespace

Entry runHighScoreEntry(Game& game) {
  Pc& pc = game.pc;
  clearScreen(pc);
  loadHighScore(pc, game.highScore);
  const float score = game.session.score;
  if (static_cast<double>(game.highScore.highScore) > static_cast<double>(score)) return Entry::HighScoreScreen;
  drawEntryScreen(pc);
  std::string typedName = typeName(pc);
  if (typedName.size() < kNameLength) typedName.resize(kNameLength, ' ');
  saveHighScore(pc, typedName, score);
  return Entry::HighScoreScreen;
}

}  // namespace tmz
