// SPDX-License-Identifier: GPL-3.0-or-later
// The entries in an SQLite file: write-ahead logging, so that readers never
// wait for the writer and a killed process leaves only whole transactions.
#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <map>

#include "hall/migrations.h"
#include "hall/store.h"
#include "hall/store_common.h"
#include "hall/store_sql.h"

namespace tmz {
namespace {

// SQLite numbers its bound values ?1, ?2, ...
std::string sqliteText(const char* sql) {
  // Each '$' is replaced, so "id = $1" becomes "id = ?1"; a statement must therefore not hold a
  // '$' in a literal.
  std::string s = sql;
  for (char& c : s) {
    if (c == '$') c = '?';
  }
  return s;
}

// One database handle with the statements prepared on it. It has no lock of its own and relies on
// the pool's lease to keep it to one thread at a time.
class Connection {
 public:
  explicit Connection(const std::string& path) {
    // NOMUTEX leaves out SQLite's lock on the handle, which holds as long as two threads do not
    // share a connection.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // The message belongs to the handle, so it is copied before the close. SQLite usually gives
      // a handle even when opening fails, and it has to be closed here because the destructor does
      // not run after a throwing constructor.
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open the database " + path + ": " + why);
    }
    // Milliseconds: a statement that meets another connection's lock waits up to 10 s before it
    // fails. Set first, since changing the journal mode may need a lock too.
    sqlite3_busy_timeout(db_, 10'000);
    run("PRAGMA journal_mode = WAL");
    // This and foreign_keys belong to the connection, not to the file, so each new connection sets
    // them. FULL syncs the log at each commit.
    run("PRAGMA synchronous = FULL");
    run("PRAGMA foreign_keys = ON");
  }
  ~Connection() {
    // Statements go before the handle: sqlite3_close refuses to close one that still has
    // statements.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs a statement without values (a pragma, BEGIN, a migration step).
  void run(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      // SQLite allocates the message, so it is copied and then freed before the throw.
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StoreError("the database failed: " + why);
    }
  }

  // A prepared statement, made once per connection, reset for new values.
  sqlite3_stmt* statement(const char* sql) {
    // The key is the pointer, not the text. Pass the constants of store_sql.h, whose addresses
    // stay the same; a temporary string would leave a dangling key.
    auto [at, added] = statements_.try_emplace(sql, nullptr);
    if (added) {
      const std::string text = sqliteText(sql);
      if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &at->second, nullptr) != SQLITE_OK) {
        // Otherwise the next call would find the null entry and take it for a prepared statement.
        statements_.erase(at);
        throw StoreError(std::string("the database failed: ") + sqlite3_errmsg(db_));
      }
    }
    // Resetting ends an earlier run, and clearing turns old values into NULL, so none can leak
    // into the next use.
    sqlite3_reset(at->second);
    sqlite3_clear_bindings(at->second);
    return at->second;
  }

  void check(int rc) {
    // Binding answers OK, stepping answers ROW or DONE; any other code is an error.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
      throw StoreError(std::string("the database failed: ") + sqlite3_errmsg(db_));
    }
  }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

// Binds values to a statement in order, from ?1 on.
class Bound {
 public:
  // The statement is the connection's shared copy, so two Bounds with the same SQL must not be
  // alive on one connection at once: the second would reset the first.
  Bound(Connection& c, const char* sql) : c_(c), s_(c.statement(sql)) {}
  // Ends the run even if rows are left, so that it holds no read lock and does not stand in the
  // way of a COMMIT.
  ~Bound() { sqlite3_reset(s_); }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  Bound& operator<<(const std::string& v) {
    // Parameters count from 1, hence the increment first. SQLITE_TRANSIENT makes SQLite copy the
    // text, so a temporary such as utcNow() may be bound.
    c_.check(sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Bound& operator<<(long long v) {
    c_.check(sqlite3_bind_int64(s_, ++n_, v));
    return *this;
  }
  // The next row; false when there is none.
  bool step() {
    const int rc = sqlite3_step(s_);
    c_.check(rc);
    return rc == SQLITE_ROW;
  }
  long long integer(int column) { return sqlite3_column_int64(s_, column); }
  std::string text(int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    // NULL becomes an empty string. The length is asked after the text, as SQLite wants it, and
    // keeps any zero bytes inside.
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_, column))) : std::string();
  }

 private:
  Connection& c_;
  sqlite3_stmt* s_;
  int n_ = 0;
};

// Needs a row: call it after step() has returned true. The positions follow TMZ_ENTRY_COLUMNS, as
// in the PostgreSQL store.
StoredEntry readEntry(Bound& b) {
  StoredEntry e;
  e.id = b.integer(0);
  e.game.name = b.text(1);
  e.game.nameAsked = b.integer(2) != 0;
  e.game.score = b.integer(3);
  e.game.lives = static_cast<int>(b.integer(4));
  e.game.levelsCompleted = static_cast<int>(b.integer(5));
  e.game.settings = b.text(6);
  e.game.gameCycles = static_cast<std::uint64_t>(b.integer(7));
  e.game.screen = b.text(8);
  e.game.levelsDigest = b.text(9);
  e.game.recordingDigest = b.text(10);
  e.submittedAt = b.text(11);
  return e;
}

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) : pool_([path] { return std::make_unique<Connection>(path); }) {
    auto c = pool_.take();
    // Takes the write lock before the version is read, so a second process waits here and then
    // sees the steps as done.
    c->run("BEGIN IMMEDIATE");
    try {
      c->run(sql::kCreateSchemaTable);
      long long version = 0;
      {
        // The inner block resets the query, so no read is pending while the steps change the
        // schema.
        Bound b(*c, sql::kSchemaVersion);
        if (b.step()) version = b.integer(0);
      }
      const auto steps = migrations(Dialect::Sqlite);
      // The version counts the steps applied: at version 1 of three, steps[1] and steps[2] run.
      for (auto n = static_cast<std::size_t>(version); n < steps.size(); ++n) {
        for (const std::string& statement : steps[n]) c->run(statement);
        Bound b(*c, sql::kSetSchemaVersion);
        b << static_cast<long long>(n + 1);
        b.step();
      }
      c->run("COMMIT");
    } catch (...) {
      // Undoes the steps run so far and closes the transaction before the connection goes back to
      // the pool.
      c->run("ROLLBACK");
      throw;
    }
  }

  std::optional<long long> add(const VerifiedGame& g, const std::string& recording) override {
    auto c = pool_.take();
    c->run("BEGIN IMMEDIATE");
    try {
      std::optional<long long> id;
      {
        // The block matters: RETURNING leaves the statement standing on its row, and SQLite
        // refuses to COMMIT while a writing statement is unfinished. Leaving the block resets it.
        Bound b(*c, sql::kAddEntry);
        b << g.recordingDigest << g.plainDigest << g.levelsDigest << g.settings << g.name << (g.nameAsked ? 1LL : 0LL)
          << g.score << static_cast<long long>(g.lives) << static_cast<long long>(g.levelsCompleted)
          << static_cast<long long>(g.gameCycles) << g.screen << utcNow();
        if (b.step()) id = b.integer(0);
      }
      // Without an id the game was a duplicate: no recording is added, and the commit has nothing
      // to write.
      if (id) {
        Bound b(*c, sql::kAddRecording);
        b << *id << recording;
        b.step();
      }
      c->run("COMMIT");
      return id;
    } catch (...) {
      c->run("ROLLBACK");
      throw;
    }
  }

  std::optional<long long> findRecording(const std::string& sha256) override {
    // The lease is declared before the Bound, so the statement is reset before another thread can
    // take the connection. The other readers keep the same order.
    auto c = pool_.take();
    Bound b(*c, sql::kFindRecording);
    b << sha256;
    if (!b.step()) return std::nullopt;
    return b.integer(0);
  }

  std::vector<StoredEntry> ranked(const std::string& levels, const std::string& settings, int limit,
                                  long long after) override {
    auto c = pool_.take();
    // On the first page these let scores below the largest number through; later pages replace
    // them with the place of `after`.
    long long score = std::numeric_limits<long long>::max(), cycles = 0;
    if (after != 0) {
      Bound b(*c, sql::kRankOf);
      b << after;
      // An `after` that is not stored ends the listing.
      if (!b.step()) return {};
      score = b.integer(0);
      cycles = b.integer(1);
    }
    Bound b(*c, settings.empty() ? sql::kRankedAll : sql::kRanked);
    b << levels << settings << score << cycles << after << static_cast<long long>(limit);
    std::vector<StoredEntry> entries;
    while (b.step()) entries.push_back(readEntry(b));
    return entries;
  }

  std::optional<StoredEntry> entry(long long id) override {
    auto c = pool_.take();
    Bound b(*c, sql::kEntry);
    b << id;
    if (!b.step()) return std::nullopt;
    return readEntry(b);
  }

  std::optional<std::string> recording(long long id) override {
    auto c = pool_.take();
    Bound b(*c, sql::kRecording);
    b << id;
    if (!b.step()) return std::nullopt;
    return b.text(0);
  }

  std::vector<std::string> settingsOf(const std::string& levels) override {
    auto c = pool_.take();
    Bound b(*c, sql::kSettingsOf);
    b << levels;
    std::vector<std::string> all;
    while (b.step()) all.push_back(b.text(0));
    return all;
  }

 private:
  // Grows to as many connections as were in use at the same moment; idle ones stay open until the
  // store goes.
  ConnectionPool<Connection> pool_;
};

}  // namespace

// Creates or upgrades the file before it returns, and throws if that fails.
std::unique_ptr<Store> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace tmz
