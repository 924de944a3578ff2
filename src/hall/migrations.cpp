// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/migrations.h"

namespace tmz {

// Lists the SQL that builds the schema, the outer element at index 0 being migration 1. The
// entries table comes first because the indexes and the recordings table refer to it. UNIQUE on
// plain_sha256 makes the database itself refuse a second entry with the same value, even when
// several halls insert at once.
std::vector<std::vector<std::string>> migrations(Dialect dialect) {
  // SQLite numbers an INTEGER PRIMARY KEY by itself, while PostgreSQL needs the sequence that
  // BIGSERIAL creates.
  const std::string id = dialect == Dialect::Sqlite ? "id INTEGER PRIMARY KEY" : "id BIGSERIAL PRIMARY KEY";
  return {
      // 1: the entries and the order they are ranked in.
      {"CREATE TABLE entries (" + id +
           ",\n"
           "  recording_sha256 TEXT NOT NULL,\n"
           "  plain_sha256 TEXT NOT NULL UNIQUE,\n"
           "  levels_sha256 TEXT NOT NULL,\n"
           "  settings TEXT NOT NULL,\n"
           "  name TEXT NOT NULL,\n"
           "  name_typed INTEGER NOT NULL,\n"
           "  score BIGINT NOT NULL,\n"
           "  lives INTEGER NOT NULL,\n"
           "  levels_completed INTEGER NOT NULL,\n"
           "  game_cycles BIGINT NOT NULL,\n"
           "  screen_sha256 TEXT NOT NULL,\n"
           "  submitted_at TEXT NOT NULL)",
       "CREATE INDEX entries_ranked ON entries (levels_sha256, settings, score DESC, game_cycles, id)",
       "CREATE INDEX entries_recording ON entries (recording_sha256)",
       "CREATE INDEX entries_ranked_all ON entries (levels_sha256, score DESC, game_cycles, id)",
       // The recordings apart, so that ranking reads only the small rows.
       "CREATE TABLE recordings (entry_id BIGINT PRIMARY KEY REFERENCES entries (id), body TEXT NOT NULL)"},
  };
}

}  // namespace tmz
