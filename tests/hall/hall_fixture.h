// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A hall over real HTTP on loopback, on each kind of database: an SQLite
// file in a temporary folder, or a fresh database of the test's own
// PostgreSQL server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/hall_process.h"
#include "support/http_client.h"
#include "support/postgres_cluster.h"

namespace tmz::test {

enum class Database { Sqlite, Postgres };

inline std::string databaseName(const testing::TestParamInfo<Database>& info) {
  return info.param == Database::Sqlite ? "Sqlite" : "Postgres";
}

class HallTest : public testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tmz-hall-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    if (GetParam() == Database::Sqlite) {
      db_ = folder_ + "/hall.db";
    } else {
      PostgresCluster& pg = PostgresCluster::shared();
      if (!pg.running()) GTEST_SKIP() << "no PostgreSQL server for the test: " << pg.whyNot();
      db_ = pg.freshDatabase();
      ASSERT_FALSE(db_.empty()) << "createdb failed";
    }
  }
  void TearDown() override {
    hall_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // (Re)starts the hall on the test's database.
  void startHall(std::vector<std::string> options = {}) {
    options.insert(options.end(), {"--db", db_, "--levels", std::string(TMZ_GAME_DIR) + "/Levels.dat"});
    hall_ = std::make_unique<HallProcess>(options);
    ASSERT_TRUE(hall_->started()) << "the hall did not start";
  }
  Reply post(const std::string& body, const std::string& query = "") {
    return request(hall_->port(), "POST", "/api/games" + query, body);
  }
  Reply get(const std::string& target) { return request(hall_->port(), "GET", target); }
  nlohmann::json getJson(const std::string& target) {
    const Reply r = get(target);
    EXPECT_EQ(r.status, 200) << target << ": " << r.body;
    return nlohmann::json::parse(r.body, nullptr, false);
  }
  // Every entry of the default level set, in ranked order, page by page.
  nlohmann::json allEntries() {
    nlohmann::json all = nlohmann::json::array();
    std::string next = "/api/scores?limit=7";
    while (!next.empty()) {
      const nlohmann::json page = getJson(next);
      for (const auto& e : page.at("entries")) all.push_back(e);
      next = page.at("next").is_null() ? "" : page.at("next").get<std::string>();
    }
    return all;
  }

  std::string folder_;
  std::string db_;
  std::unique_ptr<HallProcess> hall_;
};

}  // namespace tmz::test
