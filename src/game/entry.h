// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry points of the game's screens. Each entry function runs its own
// sequence and returns the entry point to continue at; none returns to the
// screen that entered it.
namespace tmz {

enum class Entry {
  StartUp,  // where the program begins
  ShowTitle,
  ShowMenu,
  StartLevel,
  PlayLoop,
  LoseLife,
  CompleteLevel,
  OptionsScreen,
  HighScoreScreen,
  HighScoreEntry,
  CreditsScreen,
  FadeOutAndExit,
  Exit,  // the program ends with status 0
};

}  // namespace tmz
