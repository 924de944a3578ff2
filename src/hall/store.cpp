// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/store.h"

#include <ctime>

#include "hall/store_common.h"

namespace tmz {

// Gives the current time as UTC text and picks the database by prefix: only a leading PostgreSQL
// scheme selects that store, and everything else is passed on as an SQLite path.
std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::unique_ptr<Store> openStore(const std::string& where) {
  if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0) return openPostgresStore(where);
  return openSqliteStore(where);
}

}  // namespace tmz
