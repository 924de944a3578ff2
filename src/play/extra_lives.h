// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One extra life per 1000 points, up to 100 000.
namespace tmz {

struct Game;

enum class ExtraLifeForm {
  Play,              // tune in the background, lives shown on the status line
  CompletionScreen,  // tune in the foreground, nothing printed
};

void awardExtraLives(Game& game, ExtraLifeForm form);

}  // namespace tmz
