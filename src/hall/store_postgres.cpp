// SPDX-License-Identifier: GPL-3.0-or-later
// The entries in a PostgreSQL database that several halls share: each hall
// keeps only a pool of connections, and every entry is one transaction.
#include <cstdint>
#include <limits>
#include <pqxx/pqxx>
#include <type_traits>

#include "hall/migrations.h"
#include "hall/store.h"
#include "hall/store_common.h"
#include "hall/store_sql.h"

namespace tmz {
namespace {

// Halls that start together upgrade the schema one at a time.
constexpr long long kMigrationLock = 0x74616d7a;

// The names that exec_prepared is called with below, each with its SQL text. The list is static,
// so it is built on the first call and then shared; a name used below but absent here would fail
// when it is run.
const std::vector<std::pair<const char*, const char*>>& statements() {
  static const std::vector<std::pair<const char*, const char*>> all{{"add_entry", sql::kAddEntry},
                                                                    {"add_recording", sql::kAddRecording},
                                                                    {"find_recording", sql::kFindRecording},
                                                                    {"entry", sql::kEntry},
                                                                    {"ranked", sql::kRanked},
                                                                    {"ranked_all", sql::kRankedAll},
                                                                    {"rank_of", sql::kRankOf},
                                                                    {"recording", sql::kRecording},
                                                                    {"settings_of", sql::kSettingsOf}};
  return all;
}

std::unique_ptr<pqxx::connection> connect(const std::string& uri) {
  try {
    auto c = std::make_unique<pqxx::connection>(uri);
    // A prepared statement belongs to one database session, so each new connection prepares the
    // whole list again.
    for (const auto& [name, text] : statements()) c->prepare(name, text);
    return c;
  } catch (const pqxx::broken_connection& e) {
    throw StoreError(std::string("cannot connect to the database: ") + e.what());
  }
}

// Reads columns by position, in the order of TMZ_ENTRY_COLUMNS; a column added or moved there must
// move here too. plain_sha256 is not among them, so plainDigest stays empty in the entry returned.
StoredEntry readEntry(const pqxx::row& r) {
  StoredEntry e;
  e.id = r[0].as<long long>();
  e.game.name = r[1].as<std::string>();
  e.game.nameAsked = r[2].as<int>() != 0;
  e.game.score = r[3].as<long long>();
  e.game.lives = r[4].as<int>();
  e.game.levelsCompleted = r[5].as<int>();
  e.game.settings = r[6].as<std::string>();
  // The database holds a signed 64-bit number; this undoes the cast that add() makes.
  e.game.gameCycles = static_cast<std::uint64_t>(r[7].as<long long>());
  e.game.screen = r[8].as<std::string>();
  e.game.levelsDigest = r[9].as<std::string>();
  e.game.recordingDigest = r[10].as<std::string>();
  e.submittedAt = r[11].as<std::string>();
  return e;
}

class PostgresStore final : public Store {
 public:
  // The lambda copies `uri`, since the pool calls it for new connections long after the
  // constructor has returned.
  explicit PostgresStore(const std::string& uri) : pool_([uri] { return connect(uri); }) {
    run([](pqxx::work& w) {
      // Taken before the version is read: a second hall waits here until the first has committed,
      // then finds the new version and has nothing left to do. The lock goes by itself when the
      // transaction ends, also on failure.
      w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
      w.exec(sql::kCreateSchemaTable);
      const auto version = w.exec(sql::kSchemaVersion)[0][0].as<long long>();
      const auto steps = migrations(Dialect::Postgres);
      // The version is the number of steps already applied, so it is also the index of the next
      // one. With version 2 and four steps, steps[2] and steps[3] run and the versions 3 and 4 are
      // recorded.
      for (auto n = static_cast<std::size_t>(version); n < steps.size(); ++n) {
        for (const std::string& statement : steps[n]) w.exec(statement);
        w.exec_params(sql::kSetSchemaVersion, static_cast<long long>(n + 1));
      }
      // All steps share this transaction, so if one fails the schema and its version stay as they
      // were.
      w.commit();
      return 0;
    });
  }

  std::optional<long long> add(const VerifiedGame& g, const std::string& recording) override {
    return run([&](pqxx::work& w) -> std::optional<long long> {
      const pqxx::result r = w.exec_prepared("add_entry", g.recordingDigest, g.plainDigest, g.levelsDigest, g.settings,
                                             g.name, g.nameAsked ? 1 : 0, g.score, g.lives, g.levelsCompleted,
                                             static_cast<long long>(g.gameCycles), g.screen, utcNow());
      // No row means that an entry with the same plain digest exists. Returning without a commit
      // rolls back, and nothing is stored.
      if (r.empty()) return std::nullopt;
      const auto id = r[0][0].as<long long>();
      // The recording refers to the entry's id, so it comes second; the single commit makes both
      // rows visible together.
      w.exec_prepared("add_recording", id, recording);
      w.commit();
      return id;
    });
  }

  std::optional<long long> findRecording(const std::string& sha256) override {
    return run([&](pqxx::work& w) -> std::optional<long long> {
      const pqxx::result r = w.exec_prepared("find_recording", sha256);
      if (r.empty()) return std::nullopt;
      return r[0][0].as<long long>();
    });
  }

  std::vector<StoredEntry> ranked(const std::string& levels, const std::string& settings, int limit,
                                  long long after) override {
    return run([&](pqxx::work& w) {
      // Bounds for the first page: a score below the largest possible one passes the first test of
      // the ranking condition, so the zeros for cycles and id do not matter.
      long long score = std::numeric_limits<long long>::max(), cycles = 0;
      std::vector<StoredEntry> entries;
      if (after != 0) {
        const pqxx::result r = w.exec_prepared("rank_of", after);
        // An unknown `after` gives an empty page, not the first one.
        if (r.empty()) return entries;
        // The next page starts behind this entry. After id 7 with score 500 and 900 cycles come
        // scores below 500, then 500 with more than 900 cycles, then 500 with 900 cycles and an id
        // above 7.
        score = r[0][0].as<long long>();
        cycles = r[0][1].as<long long>();
      }
      const pqxx::result r = w.exec_prepared(settings.empty() ? "ranked_all" : "ranked", levels, settings, score,
                                             cycles, after, static_cast<long long>(limit));
      for (const pqxx::row& row : r) entries.push_back(readEntry(row));
      return entries;
    });
  }

  std::optional<StoredEntry> entry(long long id) override {
    return run([&](pqxx::work& w) -> std::optional<StoredEntry> {
      const pqxx::result r = w.exec_prepared("entry", id);
      if (r.empty()) return std::nullopt;
      return readEntry(r[0]);
    });
  }

  std::optional<std::string> recording(long long id) override {
    return run([&](pqxx::work& w) -> std::optional<std::string> {
      const pqxx::result r = w.exec_prepared("recording", id);
      if (r.empty()) return std::nullopt;
      return r[0][0].as<std::string>();
    });
  }

  std::vector<std::string> settingsOf(const std::string& levels) override {
    return run([&](pqxx::work& w) {
      std::vector<std::string> all;
      for (const pqxx::row& row : w.exec_prepared("settings_of", levels)) all.push_back(row[0].as<std::string>());
      return all;
    });
  }

 private:
  // Runs `body` in a transaction on a pooled connection; a connection that
  // broke is dropped and the work tried once more on a new one.
  template <typename Body>
  std::invoke_result_t<Body, pqxx::work&> run(Body body) {
    // Two attempts at most. `body` can run twice, so it must build its result inside itself and
    // change nothing outside the transaction.
    for (int attempt = 0;; ++attempt) {
      // Outside the try block: a failure to connect leaves as connect()'s StoreError and is not
      // tried again.
      auto c = pool_.take();
      try {
        // Declared after the lease, so the transaction ends before the connection goes back to the
        // pool. A body that does not commit is rolled back here, which is all a read needs.
        pqxx::work w(*c);
        return body(w);
      } catch (const pqxx::broken_connection& e) {
        // Empties the lease, so that its destructor does not hand the broken connection back to
        // the pool.
        c.discard();
        if (attempt > 0) throw StoreError(std::string("the database connection failed: ") + e.what());
      } catch (const pqxx::sql_error& e) {
        // The connection itself still works, so it returns to the pool, and the statement is not
        // repeated.
        throw StoreError(std::string("the database failed: ") + e.what());
      }
    }
  }

  ConnectionPool<pqxx::connection> pool_;
};

}  // namespace

// Connects and upgrades the schema before it returns, so an unreachable database shows here as a
// StoreError.
std::unique_ptr<Store> openPostgresStore(const std::string& uri) { return std::make_unique<PostgresStore>(uri); }

}  // namespace tmz
