// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hall as a page: the best results of each level set and settings,
// each with a link that watches the game replayed in the browser game, and
// a form to send a recording. Every text from an entry is escaped; the page
// runs only its own script, as its Content-Security-Policy says.
#include <string>
#include <vector>

#include "hall/hall_service.h"
#include "hall/store.h"

namespace tmz {

inline constexpr int kPageRows = 10;
inline constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

struct PageTable {
  LevelSet levels;
  std::string settings;  // empty for a level set with no entries yet
  std::vector<StoredEntry> entries;
};

std::string hallPage(const std::vector<PageTable>& tables);
// The browser game replaying entry `id`'s recording.
std::string watchLink(long long id);
std::string hallScript();
std::string hallStyle();

}  // namespace tmz
