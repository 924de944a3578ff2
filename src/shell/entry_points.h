// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every entry point of the game in one table: the loop runs its function,
// recordings and reports give its name.
#include <array>
#include <cstddef>

#include "game/entry.h"

namespace tmz {

struct Game;

struct EntryPoint {
  Entry entry;
  Entry (*function)(Game& game);  // nullptr for Exit, where the loop ends
  const char* name;               // the function's name: "startUp", "playLoop"...
};

inline constexpr std::size_t kEntryCount = static_cast<std::size_t>(Entry::Exit) + 1;

// In the order of Entry, one each.
extern const std::array<EntryPoint, kEntryCount> kEntryPoints;

inline const EntryPoint& entryPoint(Entry entry) { return kEntryPoints[static_cast<std::size_t>(entry)]; }
inline const char* entryName(Entry entry) { return entryPoint(entry).name; }

}  // namespace tmz
