// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of the game's two data files, as the game opens them. Every
// layer that names them takes them from here.

namespace tmz {

inline constexpr const char* kLevelsFileName = "Levels.dat";    // the levels, read only
inline constexpr const char* kHighScoresFileName = "High.dat";  // the best result, read and rewritten

}  // namespace tmz
