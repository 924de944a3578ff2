// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/entry_points.h"

#include "play/play_entries.h"
#include "screens/screen_entries.h"
#include "shell/shell_entries.h"

namespace tmz {
namespace {

// A row left out would leave a zeroed one at the end, whose entry does not match its index, so the
// check below stops the build.
constexpr std::array<EntryPoint, kEntryCount> kTable = {{
    {Entry::StartUp, startUp, "startUp"},
    {Entry::ShowTitle, showTitle, "showTitle"},
    {Entry::ShowMenu, showMenu, "showMenu"},
    {Entry::StartLevel, startLevel, "startLevel"},
    {Entry::PlayLoop, playLoop, "playLoop"},
    {Entry::LoseLife, loseLife, "loseLife"},
    {Entry::CompleteLevel, completeLevel, "completeLevel"},
    {Entry::OptionsScreen, runOptionsScreen, "runOptionsScreen"},
    {Entry::HighScoreScreen, showHighScoreScreen, "showHighScoreScreen"},
    {Entry::HighScoreEntry, runHighScoreEntry, "runHighScoreEntry"},
    {Entry::CreditsScreen, runCreditsScreen, "runCreditsScreen"},
    {Entry::FadeOutAndExit, fadeOutAndExit, "fadeOutAndExit"},
    {Entry::Exit, nullptr, "exit"},
}};

// entryPoint() uses the Entry value directly as the index, without a search; a row out of place
// would run another screen's function.
constexpr bool inEntryOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].entry) != i) return false;
  }
  return true;
}
static_assert(inEntryOrder(), "the table lists the entry points in the order of Entry");

}  // namespace

// The header's extern declaration gives this const array external linkage. Its initializer is a
// constant, so the table is filled before any dynamic initialization runs.
const std::array<EntryPoint, kEntryCount> kEntryPoints = kTable;

}  // namespace tmz
