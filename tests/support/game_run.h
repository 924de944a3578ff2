// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the whole game headless from a script through the game's own
// entry loop, for end-to-end tests: the pictures the script dumped, the
// entry points taken, the speaker's changes and the game as the run left it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/entry.h"
#include "game/game.h"
#include "game/game_session.h"
#include "game/game_settings.h"
#include "support/fake_host.h"
#include "support/game_folder.h"
#include "support/picture_reading.h"

namespace tmz::test {

struct RunSetup {
  Hundredths startTime = kNoon;
  // The settings in force after start-up (which sets these defaults).
  GameSettings settings;
  // Where the loop goes after start-up; the title when not set.
  std::optional<Entry> start;
  // Runs just before each entry point, to put the game into a state.
  std::function<void(Entry, Game&)> beforeEntry;
  Files* files = nullptr;  // the game's files; those of the folder when not set
};

struct EntryTaken {
  Entry entry;
  MachineTime at;
};

struct GameRun {
  int status = -1;
  std::map<std::string, Picture> screens;  // every "screen NAME" of the script
  std::vector<EntryTaken> entries;         // every entry point taken, in order
  std::vector<SpeakerChange> speaker;      // every change the game announced
  GameSettings settings;                   // as the run left them
  GameSession session;
  MachineTime end = 0;
};

// A setup that only chooses the time of day at the start.
RunSetup startingAt(Hundredths startTime);

// The pictures the script's "screen NAME" lines dumped into `folder`.
std::map<std::string, Picture> readScreenDumps(const GameFolder& folder, const std::vector<ScriptAction>& script);

// Runs the game in `folder` with the script.
GameRun runGame(const GameFolder& folder, std::string_view script, const RunSetup& setup = {});

// How often the run entered `e`.
int entryCount(const GameRun& run, Entry e);
// When the n-th (from 1) entry into `e` came, if it did.
std::optional<MachineTime> entryTime(const GameRun& run, Entry e, int n = 1);
// The entry point taken right after the last entry into `e`.
std::optional<Entry> entryAfter(const GameRun& run, Entry e);
// Whether a tone of this divisor was set to start in [from, to).
bool toneStarted(const GameRun& run, std::uint32_t divisor, MachineTime from, MachineTime to);

// Puts a key into the keyboard buffer, as if typed before the screen opened.
void bufferKey(Game& game, unsigned char charCode, unsigned char scanCode = 0);

// Script time as machine time.
MachineTime ms(std::uint64_t milliseconds);

}  // namespace tmz::test
