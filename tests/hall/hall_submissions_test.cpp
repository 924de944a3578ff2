// SPDX-License-Identifier: GPL-3.0-or-later
// Submissions over HTTP: the shipped complete game is entered and ranked
// first; hostile recordings are refused with their reason and change
// nothing; the page shows what is entered, escaped.

#include "hall_fixture.h"
#include "program/digests.h"
#include "support/recordings.h"

namespace tmz::test {
namespace {

// The recording with its line `n` (from 1) changed by `change`.
std::string changeLine(const std::string& text, int n, const std::function<std::string(std::string)>& change) {
  // Only line feeds separate lines here, so a carriage return before one stays part of the line
  // handed to `change`.
  std::string out;
  std::size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    const std::size_t end = text.find('\n', at);
    const std::string l = text.substr(at, end - at);
    // Each line goes back with a newline, so a text that lacks a final one gains it.
    out += (line == n ? change(l) : l) + "\n";
    // A last line without a newline has `end` at npos; going to the size ends the loop, where npos
    // + 1 would wrap to 0 and begin again.
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

// The number, from 1, of the first line that begins with `start`, or 0 when the lines run out.
// changeLine counts from 1, so given 0 it changes no line.
int lineOf(const std::string& text, const std::string& start) {
  int line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, start.size(), start) == 0) return line;
    at = text.find('\n', at) + 1;
    ++line;
  }
  return 0;
}

// Adds `delta` to the number at word `index` of a line.
std::string addToWord(const std::string& line, int index, long long delta) {
  // Words are split at whitespace and joined by single blanks, so other spacing is lost. The index
  // counts from 0: adding 7 to word 1 of "end 500" gives "end 507".
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  words[static_cast<std::size_t>(index)] = std::to_string(std::stoll(words[static_cast<std::size_t>(index)]) + delta);
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// One hall serves the whole test, so the order counts: the complete game must be entered before
// its repeats are sent, and the refused cases come before the final listing, which shows that none
// of them left an entry.
TEST_P(HallTest, EntersTheCompleteGameFirstAndRefusesHostileSubmissions) {
  startHall({"--workers", "2"});
  const std::string game = completeGame();
  const Reply first = post(game);
  ASSERT_EQ(first.status, 201) << first.body;
  const nlohmann::json entry = nlohmann::json::parse(first.body);
  EXPECT_EQ(entry["score"], 4343);
  EXPECT_EQ(entry["name"], "AUTOPLAY");
  EXPECT_EQ(entry["nameTyped"], true);
  EXPECT_EQ(entry["lives"], 7);
  EXPECT_EQ(entry["levelsCompleted"], 9);
  EXPECT_EQ(entry["settings"], "speed=5 growth=5 colors=5");
  EXPECT_EQ(entry["screen"], "5c62d0febae907fb06fa8bde46b5b51f523a53c1870ca7699c38df41cd50f4b0");
  // The hash is taken over the body exactly as posted, which the download of the recording further
  // down must also match byte for byte.
  EXPECT_EQ(entry["recordingSha256"], sha256Hex({game}));
  EXPECT_EQ(first.header("location"), "/api/games/" + std::to_string(entry["id"].get<long long>()));

  const int endLine = lineOf(game, "end ");
  const int keyLine = lineOf(game, "key ");
  const std::string levelsLine = "levels-dat " + sha256Hex({shippedLevels()});
  // The insertion point has to be on the first key line, since the case below expects that line to
  // be named. A recording without "# enter" makes insert throw std::out_of_range.
  std::string controlBytes = game;
  controlBytes.insert(controlBytes.find("# enter"), "\x01\x1b[2J");
  // At 1,193,182 units a second an hour is 4,295,455,200 units, just above what 32 bits hold, so
  // the product and addToWord's delta are long long.
  const std::string oneHourPast =
      changeLine(game, endLine, [](std::string l) { return addToWord(l, 1, 3600LL * 1'193'182); });
  struct Case {
    const char* what;
    std::string body;
    std::string query;
    int status;
    const char* reason;  // a part of the reason given
    int line;            // the line named, or -1 for none
  };
  // The lost games here have start times 1 to 4, all different, so none of them is a repeat of
  // another and each is judged for its own reason.
  const std::vector<Case> hostile{
      {"the score in its end line raised",
       changeLine(game, endLine,
                  [](std::string l) {
                    // The 10 is the length of "score=4343". If the end line held another score it
                    // would stay unchanged, and the post would be a repeat of the first game
                    // instead of a raised score.
                    const std::size_t at = l.find("score=4343");
                    return at == std::string::npos ? l : l.replace(at, 10, "score=9999");
                  }),
       "", 422, "does not match", endLine},
      {"a key moved by one poll", changeLine(game, keyLine, [](std::string l) { return addToWord(l, 2, 1); }), "", 422,
       "", keyLine},
      {"another level set",
       changeLine(game, lineOf(game, "levels-dat"), [](std::string) { return "levels-dat " + std::string(64, 'a'); }),
       "", 422, "level set this hall does not know", -1},
      {"a truncated file", game.substr(0, game.size() / 2), "", 422, "cannot be read", -1},
      {"100 MB", std::string(100 * 1024 * 1024, 'k'), "", 413, "", -1},
      {"control bytes", controlBytes, "", 422, "not text", keyLine},
      {"an end an hour of machine time past a whole game", oneHourPast, "", 422, "past the longest run", -1},
      {"a game stopped midway", lostGame(1, true), "?name=CUT", 422, "stopped midway", -1},
      {"a game that asked for no name, sent with none", lostGame(2), "", 422, "send one as ?name=", -1},
      {"a name the name entry would not take", lostGame(3), "?name=%07BELL", 422, "does not take", -1},
      {"a name too long", lostGame(4), "?name=ABCDEFGHIJK", 422, "longer than 10", -1},
      {"not a recording at all", "GET / HTTP/1.1\r\n\r\n", "", 422, "not a TAMAZKAZE recording", 1},
      {"the same file twice", game, "", 409, "sent before", -1},
      {"the same recording with a comment added", game + "# again\n", "", 409, "sent before", -1},
  };
  for (const Case& c : hostile) {
    SCOPED_TRACE(c.what);
    const Reply r = post(c.body, c.query);
    EXPECT_EQ(r.status, c.status) << r.body;
    if (c.status == 413) continue;  // refused before a reason could be read
    // Parsing without exceptions turns a body that is not JSON into a discarded value, which the
    // next check reports together with the body.
    const nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
    ASSERT_TRUE(answer.is_object()) << r.body;
    // An empty expected reason is found at position 0 of any text, so those cases rest on the
    // status and the line.
    EXPECT_NE(answer.value("reason", "").find(c.reason), std::string::npos) << r.body;
    // With -1 the answer's line is not looked at.
    if (c.line >= 0) {
      EXPECT_EQ(answer.value("line", 0), c.line) << r.body;
    }
  }
  // Names the page must show as text, and a database must store as text.
  const std::vector<std::pair<std::string, std::string>> names{{"%3Cb%3Ex%3C%2Fb%3E", "<b>x</b>"},
                                                               {"%27)%3BDROP--", "');DROP--"}};
  // Start times 10 and 11 are not used above, so these games are new to the hall. The decoded
  // names have 8 and 9 characters, within the limit of 10.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Reply r = post(lostGame(10 + static_cast<int>(i)), "?name=" + names[i].first);
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(nlohmann::json::parse(r.body)["name"], names[i].second);
  }

  // Nothing else came in: the complete game first, then the two lost ones.
  const nlohmann::json all = allEntries();
  ASSERT_EQ(all.size(), 3u) << all.dump();
  EXPECT_EQ(all[0]["id"], entry["id"]);
  EXPECT_EQ(all[1]["name"], "<b>x</b>");
  EXPECT_EQ(all[2]["name"], "');DROP--");
  EXPECT_EQ(get("/api/games/" + std::to_string(entry["id"].get<long long>()) + "/recording").body, game);
  EXPECT_EQ(getJson("/api/games/" + std::to_string(entry["id"].get<long long>())), entry);

  const Reply page = get("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.header("content-security-policy").find("script-src 'self'"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
  // The escaped form alone would not prove enough: the raw tag must also be absent from the whole
  // page.
  EXPECT_EQ(page.body.find("<b>x"), std::string::npos);
  EXPECT_NE(page.body.find("&#39;)"), std::string::npos);
  EXPECT_NE(page.body.find("href=\"" + entry["watch"].get<std::string>() + "\""), std::string::npos);
}

// The complete game goes in last and must still come out first, so the list cannot simply be in
// order of entry.
TEST_P(HallTest, RanksAndPagesBySetAndSettings) {
  startHall();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(post(lostGame(20 + i), "?name=P" + std::to_string(i)).status, 201);
  ASSERT_EQ(post(completeGame()).status, 201);
  // The complete game first; the lost ones by game time, then as entered.
  const nlohmann::json all = allEntries();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]["score"], 4343);
  // Starting at 2 compares the lost games with one another; the pair 0 and 1 would set a lost game
  // against the complete one, which leads by score and not by time.
  for (std::size_t i = 2; i < all.size(); ++i) {
    EXPECT_TRUE(all[i - 1]["gameCycles"] < all[i]["gameCycles"] ||
                (all[i - 1]["gameCycles"] == all[i]["gameCycles"] && all[i - 1]["id"] < all[i]["id"]));
  }
  const nlohmann::json firstTwo = getJson("/api/scores?limit=2");
  ASSERT_EQ(firstTwo["entries"].size(), 2u);
  // `next` is itself a path to request. After a page of two, its first entry must be the third of
  // the full list, with none skipped or repeated.
  const nlohmann::json rest = getJson(firstTwo["next"].get<std::string>());
  EXPECT_EQ(rest["entries"][0], all[2]);
  EXPECT_EQ(getJson("/api/scores?settings=speed%3D5+growth%3D5+colors%3D5&limit=100")["entries"], all);
  // Settings nobody has played give an empty list, while a level set the hall does not know is a
  // 404.
  EXPECT_TRUE(getJson("/api/scores?settings=speed%3D8+growth%3D5+colors%3D5")["entries"].empty());
  EXPECT_EQ(get("/api/scores?levels=" + std::string(64, 'b')).status, 404);
  EXPECT_EQ(get("/api/scores?limit=0").status, 400);
  EXPECT_EQ(get("/api/games/999").status, 404);
  // The id decodes to "1' OR 1=1"; it must be refused as a whole, not read as game 1.
  EXPECT_EQ(get("/api/games/1%27%20OR%201=1").status, 404);
  // A browser game served elsewhere may send to the API and read it.
  EXPECT_EQ(get("/api/scores").header("access-control-allow-origin"), "*");
  EXPECT_EQ(request(hall_->port(), "OPTIONS", "/api/games").status, 204);
}

// Each HallTest case runs once per database, so both must give the same answers and the same
// order.
INSTANTIATE_TEST_SUITE_P(Databases, HallTest, testing::Values(Database::Sqlite, Database::Postgres), databaseName);

}  // namespace
}  // namespace tmz::test
