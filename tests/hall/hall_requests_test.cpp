// SPDX-License-Identifier: GPL-3.0-or-later
// Requests are bounded: a header too large, a sender too slow and bytes
// that are not HTTP each end their connection with an answer or at once,
// and the hall goes on serving.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/hall_process.h"
#include "support/http_client.h"

namespace tmz::test {
namespace {

// Sends `bytes` on a new connection, then waits (at most `wait`) for the
// hall to answer and close; returns what it sent back, or "(open)" when
// the connection is still open then.
std::string rawExchange(unsigned short port, const std::string& bytes, std::chrono::seconds wait) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "(no connection)";
  (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      answer = "(open)";
      break;
    }
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

TEST(HallRequests, EndsRequestsPastTheirBounds) {
  char pattern[] = "/tmp/tmz-hall-requests-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  HallProcess hall(
      {"--db", folder + "/hall.db", "--levels", std::string(TMZ_GAME_DIR) + "/Levels.dat", "--request-seconds", "1"});
  ASSERT_TRUE(hall.started());
  struct Case {
    const char* what;
    std::string bytes;
    const char* answer;  // how the answer begins; "" for a connection closed with none
  };
  const std::vector<Case> cases{
      {"a header too large", "GET / HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(20000, 'f') + "\r\n\r\n",
       "HTTP/1.1 431"},
      {"a sender that stops half-way", "POST /api/games HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\ntamaz", ""},
      {"a sender that never begins", "", ""},
      {"bytes that are not HTTP", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), "HTTP/1.1 400"},
      {"a wrong method", "DELETE /api/games/1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 405"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string answer = rawExchange(hall.port(), c.bytes, std::chrono::seconds(10));
    EXPECT_NE(answer, "(open)");
    EXPECT_EQ(answer.substr(0, std::string(c.answer).size()), c.answer) << answer.substr(0, 200);
  }
  EXPECT_EQ(request(hall.port(), "GET", "/api/scores").status, 200);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// The browser game's files: plain names in the folder or one folder down,
// nothing hidden, nothing outside it.
TEST(HallRequests, ServesOnlyTheBrowserGamesOwnFiles) {
  char pattern[] = "/tmp/tmz-hall-web-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directories(folder / "site" / "icons");
  const auto write = [](const std::filesystem::path& p) { std::ofstream(p) << p.filename().string(); };
  write(folder / "site" / "tamazkaze.html");
  write(folder / "site" / "icons" / "16x16.png");
  write(folder / "site" / ".hidden.txt");
  write(folder / "secret.txt");
  HallProcess hall({"--db", (folder / "hall.db").string(), "--levels", std::string(TMZ_GAME_DIR) + "/Levels.dat",
                    "--web", (folder / "site").string()});
  ASSERT_TRUE(hall.started());
  const std::vector<std::pair<std::string, int>> cases{
      {"/tamazkaze.html", 200},     {"/icons/16x16.png", 200},        {"/.hidden.txt", 404},
      {"/../secret.txt", 404},      {"/icons/../../secret.txt", 404}, {"/%2e%2e/secret.txt", 404},
      {"/icons/.x/16x16.png", 404}, {"/site/icons/16x16.png", 404},   {"/icons", 404},
  };
  for (const auto& [target, status] : cases) {
    const Reply r = request(hall.port(), "GET", target);
    EXPECT_EQ(r.status, status) << target;
    if (status == 200) {
      EXPECT_EQ(r.body, std::filesystem::path(target).filename().string()) << target;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace tmz::test
