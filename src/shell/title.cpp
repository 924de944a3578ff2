// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the title screen.
#include "game/game.h"
#include "presentation/turtle.h"
#include "shell/shell_entries.h"
#include "shell/title_logo.h"

namespace tmz {
namespace {

// Attribute 0 becomes a very dark blue: red 1, green 2, blue 6.
constexpr std::int32_t kBackgroundColor = 6 * 65536 + 2 * 256 + 1;

}  // namespace

Entry startUp(Game& game) {
  game.settings.speed = 5;
  game.settings.growth = 5;
  game.settings.colors = 5;
  openScreen(game.pc);
  game.menuChoice = 1;
  setPalette(game.pc, 0, kBackgroundColor);
  return Entry::ShowTitle;
}

Entry showTitle(Game& game) {
  // The apple timer of an abandoned game must not fire over the title.
  timerOff(game.pc);
  static const std::string logo = titleLogoCommands();
  drawCommands(game.pc, logo);
  return Entry::ShowMenu;
}

}  // namespace tmz
