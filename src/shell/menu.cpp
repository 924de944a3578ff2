// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: five words under the logo, the highlight moved by the
// arrows, Esc jumping to END and Enter carrying out the highlighted entry.
#include <array>
#include <string>

#include "game/game.h"
#include "game/text_colors.h"
#include "presentation/key_texts.h"
#include "shell/shell_entries.h"

namespace tmz {
namespace {

struct MenuRow {
  const char* text;
  int row;
  int column;
};

// runOptionsScreen blanks the first four words by their rows, columns and lengths and prints over
// END, so a word moved or lengthened here must be changed there too.
constexpr std::array<MenuRow, 5> kRows = {{
    {"START", 10, 17},
    {"OPTIONS", 13, 16},
    {"HIGH SCORES", 16, 14},
    {"CREDITS", 19, 16},
    {"END", 22, 18},
}};

Entry startNewGame(Game& game) {
  game.session.level = 0;
  game.session.score = 0;
  game.session.lives = 3;
  game.session.nextLifeAt = 1;
  return Entry::StartLevel;
}

Entry carryOut(Game& game) {
  // The choice moves only by whole steps or is set to 5, so the cast loses nothing; END, 5, takes
  // the default.
  switch (static_cast<int>(game.menuChoice)) {
    case 1: return startNewGame(game);
    case 2: return Entry::OptionsScreen;
    case 3: return Entry::HighScoreScreen;
    case 4: return Entry::CreditsScreen;
    default: return Entry::FadeOutAndExit;
  }
}

}  // namespace

// The outer loop reprints all five words; the inner one polls keys until one changes the choice.
// The choice is kept in Game, so the highlight is where it was when a screen returns here.
Entry showMenu(Game& game) {
  Pc& pc = game.pc;
  for (;;) {
    float menuRedraw = 0;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
      setTextColor(pc, static_cast<float>(i + 1) == game.menuChoice ? kHighlightColor : kTextColor);
      locateCursor(pc, kRows[i].row, kRows[i].column);
      printText(pc, kRows[i].text, true);
    }
    while (menuRedraw == 0) {
      const std::string menuKey = readKey(pc);
      if (menuKey == keys::kUp) {
        game.menuChoice -= 1;
        menuRedraw = 1;
      }
      if (menuKey == keys::kDown) {
        game.menuChoice += 1;
        menuRedraw = 1;
      }
      if (menuKey == keys::kEsc) {
        game.menuChoice = 5;
        menuRedraw = 1;
      }
      if (menuKey == keys::kEnter) return carryOut(game);
      // Up on START gives 0 and wraps to 5, Down on END gives 6 and wraps to 1. This must come
      // before the reprint, or no word would be highlighted.
      if (game.menuChoice == 0) game.menuChoice = 5;
      if (game.menuChoice == 6) game.menuChoice = 1;
      if (menuKey.empty()) idle(pc);
    }
  }
}

}  // namespace tmz
