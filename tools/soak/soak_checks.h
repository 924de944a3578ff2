// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What must hold whenever the soak looks at a waiting game.
#include <filesystem>
#include <string>
#include <vector>

#include "game/entry.h"

namespace tmz {
struct Game;
}

namespace tmz::soak {

// The text of `length` cells of text row `row` from `column` (1-based),
// read back through the font; a blank cell reads as a blank, a cell that
// shows no glyph as '?'.
std::string textAt(const Game& game, int row, int column, int length);

// Appends a line to `problems` for each rule the game breaks in entry `e`:
// palette entries 138 to 255 as at power-on; during play the worm's cells
// on the field and the status line showing the score and lives.
void checkGame(const Game& game, Entry e, std::vector<std::string>& problems);

// Appends a line to `problems` when "High.dat" in `folder` is not exactly
// what a save writes, or when a save's temporary file is still there.
// Returns the file's bytes ("" when there is none).
std::string checkHighScoreFile(const std::filesystem::path& folder, std::vector<std::string>& problems);

}  // namespace tmz::soak
