// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status line on the top text row during play: "Scores:" with the
// score from column 3, "Lives:" with the lives from column 29.
namespace tmz {

struct Game;

// Blanks the row from "Scores:" on, where a longer score of an earlier game
// may still stand.
void blankStatusLine(Game& game);
// Both labels with their numbers.
void printStatusLine(Game& game);
// The score alone, in its place after "Scores:".
void printScore(Game& game);
// "Lives:" and the lives.
void printLives(Game& game);

}  // namespace tmz
