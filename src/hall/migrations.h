// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The schema of the hall's database, step by step: migration N brings a
// database from version N-1 to N. Both databases take the same steps; only
// the way a row gets its id is written for each.
#include <string>
#include <vector>

namespace tmz {

enum class Dialect { Sqlite, Postgres };

// The statements of each migration, from 1 on.
std::vector<std::vector<std::string>> migrations(Dialect dialect);

}  // namespace tmz
