// SPDX-License-Identifier: GPL-3.0-or-later
// A hall killed in the middle of submissions loses none it answered 201
// and leaves nothing half-written; one stopped with SIGTERM finishes the
// replays in hand first.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "hall_fixture.h"
#include "support/recordings.h"

namespace tmz::test {
namespace {

TEST_P(HallTest, KeepsEveryAnsweredEntryThroughSigkill) {
  constexpr int kGames = 100;
  std::vector<std::string> games;
  for (int i = 0; i < kGames; ++i) games.push_back(lostGame(1000 + i));
  startHall({"--workers", "4"});
  const unsigned short port = hall_->port();

  std::mutex mutex;
  std::map<int, long long> entered;  // game -> id, for each 201
  std::atomic<int> next{0}, answered{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 8; ++t) {
    senders.emplace_back([&] {
      for (int i; (i = next++) < kGames;) {
        const Reply r =
            request(port, "POST", "/api/games?name=G" + std::to_string(i), games[static_cast<std::size_t>(i)]);
        if (r.status == 201) {
          std::lock_guard lock(mutex);
          entered[i] = nlohmann::json::parse(r.body)["id"].get<long long>();
        }
        if (r.status != 0) ++answered;
      }
    });
  }
  while (answered < kGames / 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  hall_->stop(SIGKILL);
  for (std::thread& t : senders) t.join();
  ASSERT_GT(entered.size(), 0u);
  ASSERT_LT(entered.size(), static_cast<std::size_t>(kGames)) << "the kill came after every submission";

  startHall();
  for (const auto& [game, id] : entered) {
    const nlohmann::json e = getJson("/api/games/" + std::to_string(id));
    EXPECT_EQ(e["name"], "G" + std::to_string(game));
    EXPECT_EQ(get("/api/games/" + std::to_string(id) + "/recording").body, games[static_cast<std::size_t>(game)]);
  }
  // Every entry there is whole, once; sending all again fills up the rest.
  const auto checkWhole = [&] {
    std::set<std::string> names;
    const nlohmann::json all = allEntries();
    for (const auto& e : all) {
      EXPECT_TRUE(names.insert(e["name"].get<std::string>()).second) << "twice: " << e["name"];
      EXPECT_EQ(get(e["recording"].get<std::string>()).status, 200) << "no recording for " << e["id"];
    }
    return all.size();
  };
  EXPECT_GE(checkWhole(), entered.size());
  for (int i = 0; i < kGames; ++i) {
    const Reply r = post(games[static_cast<std::size_t>(i)], "?name=G" + std::to_string(i));
    EXPECT_TRUE(r.status == 201 || r.status == 409) << r.status << " " << r.body;
    if (entered.count(i)) {
      EXPECT_EQ(r.status, 409);
    }
  }
  EXPECT_EQ(checkWhole(), static_cast<std::size_t>(kGames));
}

TEST_P(HallTest, RefusesWhatItCannotQueueAndFinishesWhatItHasOnSigterm) {
  startHall({"--workers", "1", "--queue", "1"});
  // Copies of the complete game that differ only in a comment: each is
  // replayed in full before it is found to be the same game.
  const std::string game = completeGame();
  constexpr int kSenders = 12;
  std::vector<Reply> replies(kSenders);
  std::vector<std::thread> senders;
  for (int i = 0; i < kSenders; ++i) {
    senders.emplace_back(
        [&, i] { replies[static_cast<std::size_t>(i)] = post(game + "# copy " + std::to_string(i) + "\n"); });
  }
  for (std::thread& t : senders) t.join();
  int created = 0, busy = 0;
  for (const Reply& r : replies) {
    if (r.status == 201) ++created;
    if (r.status == 503) {
      ++busy;
      EXPECT_FALSE(r.header("retry-after").empty());
    }
    EXPECT_TRUE(r.status == 201 || r.status == 409 || r.status == 503) << r.status << " " << r.body;
  }
  EXPECT_EQ(created, 1);
  EXPECT_GT(busy, 0);

  // A replay in hand when SIGTERM comes is answered, then the hall ends.
  Reply inHand;
  std::thread sender([&] { inHand = post(lostGame(77), "?name=LAST"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int status = hall_->stop(SIGTERM);
  sender.join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(inHand.status == 201 || inHand.status == 0) << inHand.body;
  startHall();
  if (inHand.status == 201) {
    EXPECT_EQ(allEntries().size(), 2u);
  }
}

TEST_P(HallTest, HallsSharingADatabaseKeepNothingOfTheirOwn) {
  startHall();
  std::unique_ptr<HallProcess> first = std::move(hall_);
  startHall();
  const unsigned short a = first->port(), b = hall_->port();
  ASSERT_EQ(request(a, "POST", "/api/games", completeGame()).status, 201);
  // The second knows the first's entry at once, and the first the second's.
  EXPECT_EQ(request(b, "POST", "/api/games", completeGame()).status, 409);
  ASSERT_EQ(request(b, "POST", "/api/games?name=OTHER", lostGame(5)).status, 201);
  const nlohmann::json fromA = nlohmann::json::parse(request(a, "GET", "/api/scores").body);
  const nlohmann::json fromB = nlohmann::json::parse(request(b, "GET", "/api/scores").body);
  ASSERT_EQ(fromA["entries"].size(), 2u);
  EXPECT_EQ(fromA, fromB);
  EXPECT_EQ(fromA["entries"][1]["name"], "OTHER");
}

// (HallTest runs on both databases: hall_submissions_test.cpp instantiates it.)

}  // namespace
}  // namespace tmz::test
