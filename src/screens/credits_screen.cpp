// SPDX-License-Identifier: GPL-3.0-or-later
// The credits: the title and the authorship notice printed again and again
// at the bottom, so everything above rolls up and away.
#include <array>
#include <string>

#include "game/game.h"
#include "game/text_colors.h"
#include "presentation/key_texts.h"
#include "presentation/retrace_pause.h"
#include "screens/screen_entries.h"

namespace tmz {
namespace {

constexpr int kRetracePolls = 1000;
constexpr char kHorizontalLine = static_cast<char>(196);

// Lines 4 to 13 of a pass; three empty lines come before them.
const std::array<std::string, 10>& creditsBlock() {
  static const std::array<std::string, 10> block = {
      std::string(15, ' ') + "TAMAZKAZE",
      std::string(14, ' ') + std::string(11, kHorizontalLine),
      "",
      std::string(10, ' ') + "THE SOURCE CODE, THE",
      std::string(11, ' ') + "GRAPHICS AND OTHER",
      std::string(11, ' ') + "PARTS OF THIS GAME",
      std::string(12, ' ') + "WERE WRITTEN BY",
      std::string(11, ' ') + "THE MEMBERS OF THE",
      std::string(10, ' ') + "WHOLE TAMAZKAZE TEAM",
      std::string(17, ' ') + "2026.",
  };
  return block;
}

}  // namespace

Entry runCreditsScreen(Game& game) {
  Pc& pc = game.pc;
  setTextColor(pc, kTextColor);
  for (;;) {
    // One key per pass, read before the pass prints anything.
    const std::string key = readKey(pc);
    for (int i = 0; i < 3; ++i) printText(pc, "", true);
    if (key == keys::kEsc || key == keys::kEnter) {
      clearScreen(pc);
      return Entry::ShowTitle;
    }
    for (const std::string& line : creditsBlock()) printText(pc, line, true);
    pauseOnRetracePolls(pc, kRetracePolls);
  }
}

}  // namespace tmz
