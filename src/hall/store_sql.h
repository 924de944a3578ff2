// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statements both databases run, with $1, $2, ... for bound values.
namespace tmz::sql {

// Holds the SQL text that both stores run, so that they rank, page and detect duplicates alike.
// Each store binds its values in the order of the numbers, and reads the columns by position, so a
// change of order here needs the same change in both. An entry and its recording are two rows
// joined by the entry's id, and the schema version is kept in a table of its own.
inline constexpr const char* kCreateSchemaTable = "CREATE TABLE IF NOT EXISTS hall_schema (version INTEGER NOT NULL)";
// Each step adds a row, so the largest is the current version; an empty table gives 0.
inline constexpr const char* kSchemaVersion = "SELECT COALESCE(MAX(version), 0) FROM hall_schema";
inline constexpr const char* kSetSchemaVersion = "INSERT INTO hall_schema (version) VALUES ($1)";

// A conflict on the plain digest inserts nothing and returns no row, which is how the stores
// recognise a duplicate without an error.
inline constexpr const char* kAddEntry =
    "INSERT INTO entries (recording_sha256, plain_sha256, levels_sha256, settings, name, name_typed, score, lives, "
    "levels_completed, game_cycles, screen_sha256, submitted_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, "
    "$12) "
    "ON CONFLICT (plain_sha256) DO NOTHING RETURNING id";
inline constexpr const char* kAddRecording = "INSERT INTO recordings (entry_id, body) VALUES ($1, $2)";
// One value is compared with both digests; if several entries match, the earliest is returned.
inline constexpr const char* kFindRecording =
    "SELECT id FROM entries WHERE recording_sha256 = $1 OR plain_sha256 = $1 ORDER BY id LIMIT 1";

#define TMZ_ENTRY_COLUMNS                                                                                       \
  "id, name, name_typed, score, lives, levels_completed, settings, game_cycles, screen_sha256, levels_sha256, " \
  "recording_sha256, submitted_at"
inline constexpr const char* kEntry = "SELECT " TMZ_ENTRY_COLUMNS " FROM entries WHERE id = $1";
// Those after a place in the ranking: a lower score, or the same score in
// a longer game, or the same of both entered later.
#define TMZ_AFTER "(score < $3 OR (score = $3 AND (game_cycles > $4 OR (game_cycles = $4 AND id > $5)))) "
inline constexpr const char* kRanked =
    "SELECT " TMZ_ENTRY_COLUMNS " FROM entries WHERE levels_sha256 = $1 AND settings = $2 AND " TMZ_AFTER
    "ORDER BY score DESC, game_cycles, id LIMIT $6";
// Takes the same six values as kRanked, so the callers bind both alike; the test on $2 keeps that
// number in use.
inline constexpr const char* kRankedAll =
    "SELECT " TMZ_ENTRY_COLUMNS " FROM entries WHERE levels_sha256 = $1 AND $2 = '' AND " TMZ_AFTER
    "ORDER BY score DESC, game_cycles, id LIMIT $6";
#undef TMZ_AFTER
#undef TMZ_ENTRY_COLUMNS
inline constexpr const char* kRankOf = "SELECT score, game_cycles FROM entries WHERE id = $1";
inline constexpr const char* kRecording = "SELECT body FROM recordings WHERE entry_id = $1";
// Each settings text once, in the order in which it was first entered.
inline constexpr const char* kSettingsOf =
    "SELECT settings FROM entries WHERE levels_sha256 = $1 GROUP BY settings ORDER BY MIN(id)";

}  // namespace tmz::sql
