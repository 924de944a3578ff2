#pragma once
// Running the game headless from one of its entry points, with the game's
// state set up first: the end of a game can be tested without playing one.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game/entry.h"
#include "game/game_session.h"
#include "game/game_settings.h"
#include "host/host.h"
#include "support/game_run.h"

namespace tmz {
struct Game;
}

namespace tmz::test {

struct ScreenRun {
  int status = -1;
  std::map<std::string, Picture> screens;
  GameSettings settings;  // as the run left them
  GameSession session;
};

// Starts the game as usual (settings, screen, background), lets `prepare`
// change the game's state, then continues at `start` while the script runs.
// The game's files are `files`, or else those of the folder.
ScreenRun runFrom(const GameFolder& folder, Entry start, const std::function<void(Game&)>& prepare,
                  std::string_view script, Files* files = nullptr);

// Puts a key into the keyboard buffer, as if typed before the screen opened.
void bufferKey(Game& game, unsigned char charCode, unsigned char scanCode = 0);

// The text of `length` cells from row r, column c, read back through the
// font: a blank cell reads as ' ', a glyph as its character code.
std::string textAt(const Picture& p, int row, int column, int length);

// All 25 rows as textAt reads them, one line each.
std::string screenText(const Picture& p);

}  // namespace tmz::test
