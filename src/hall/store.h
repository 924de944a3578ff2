// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the hall keeps its entries: SQLite in a file by default, or a
// PostgreSQL database that several halls share. Both hold the same schema,
// made and upgraded by the numbered migrations of migrations.h; every
// statement is prepared, with its values bound.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hall/verification.h"

namespace tmz {

struct StoredEntry {
  long long id = 0;
  VerifiedGame game;
  std::string submittedAt;  // UTC, ISO 8601
};

// A database that cannot be opened or used; the message says why.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;

  // Adds an entry with its recording; returns its id, or nothing when an
  // entry of the same recording (by its plain lines) is there already.
  virtual std::optional<long long> add(const VerifiedGame& game, const std::string& recording) = 0;
  // The entry of the recording whose bytes or plain lines have this SHA-256.
  virtual std::optional<long long> findRecording(const std::string& sha256) = 0;
  // Ranked by score, then the shorter game time, then the earlier entry;
  // those after entry `after` (0: from the top). An empty `settings` takes
  // every setting.
  virtual std::vector<StoredEntry> ranked(const std::string& levels, const std::string& settings, int limit,
                                          long long after) = 0;
  virtual std::optional<StoredEntry> entry(long long id) = 0;
  virtual std::optional<std::string> recording(long long id) = 0;
  // The settings played on a level set, in the order first played.
  virtual std::vector<std::string> settingsOf(const std::string& levels) = 0;
};

// Opens "postgresql://..." (or "postgres://...") as PostgreSQL and anything
// else as an SQLite file, made on first use; brings the schema up to date.
std::unique_ptr<Store> openStore(const std::string& where);

std::unique_ptr<Store> openSqliteStore(const std::string& path);
std::unique_ptr<Store> openPostgresStore(const std::string& uri);

}  // namespace tmz
