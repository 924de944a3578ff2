// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/hall_service.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hall/hall_page.h"
#include "hall/html_text.h"
#include "host/machine_time.h"
#include "program/digests.h"

namespace tmz {
namespace {

namespace http = boost::beast::http;
using Json = nlohmann::json;

// Answers the hall's HTTP requests: the JSON API, the page with its script and style, and the
// browser game's files. handle splits the target, picks the route and gives the response to a
// callback. Reading routes are answered before handle returns. A new recording instead becomes a
// job in the verification queue, which replays it, stores the result and answers later, so a job
// may hold nothing that belongs to the request. Refusals are JSON with a reason, on the file
// routes too.
constexpr int kDefaultLimit = 20;
constexpr int kLargestLimit = 100;

HttpResponse jsonAnswer(http::status status, unsigned version, const Json& body) {
  HttpResponse res{status, version};
  res.set(http::field::content_type, "application/json");
  res.set(http::field::cache_control, "no-store");
  res.body() = body.dump() + "\n";
  return res;
}

// A line of 0 means that no line is to blame, and the field is then left out.
HttpResponse refusal(http::status status, unsigned version, const std::string& reason, int line = 0) {
  Json body{{"reason", reason}};
  if (line > 0) body["line"] = line;
  return jsonAnswer(status, version, body);
}

// The path stays as sent, without URL decoding; only query keys and values are decoded. good turns
// false when one of them cannot be decoded.
struct Target {
  std::string path;
  std::map<std::string, std::string> query;
  bool good = true;
};

// "/api/scores?limit=5&after=7" gives the path "/api/scores" and the pairs limit=5 and after=7.
// Without a question mark the whole target is the path.
Target splitTarget(std::string_view target) {
  Target t;
  const std::size_t q = target.find('?');
  t.path = std::string(target.substr(0, q));
  if (q == std::string_view::npos) return t;
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const std::size_t eq = pair.find('=');
    std::string key, value;
    // A key without "=" gets an empty value. A bad pair does not end the loop; handle refuses the
    // request afterwards.
    if (!urlDecode(pair.substr(0, eq), key) ||
        !urlDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), value)) {
      t.good = false;
    }
    // try_emplace keeps the first value when a key is repeated.
    t.query.try_emplace(key, value);
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return t;
}

// A whole number from 0 up, or nothing.
std::optional<long long> number(const std::string& text) {
  // from_chars accepts a minus sign and stops at the first character that does not fit, so the
  // sign and the end are checked apart. "12x" and "-3" give nothing, as does a number too large
  // for long long.
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size() || n < 0 || text.empty()) return std::nullopt;
  return n;
}

// A view into the request, valid only as long as its target is unchanged.
std::string_view targetOf(const HttpRequest& r) { return {r.target().data(), r.target().size()}; }

}  // namespace

// The one JSON form of an entry, shared by the score list, the single game and the answer to a new
// submission. A field changed here changes in all three, and hallScript reads name and score from
// it.
Json entryJson(const StoredEntry& e) {
  const std::string recording = "/api/games/" + std::to_string(e.id) + "/recording";
  return {{"id", e.id},
          {"name", e.game.name},
          {"nameTyped", e.game.nameAsked},
          {"score", e.game.score},
          {"lives", e.game.lives},
          {"levelsCompleted", e.game.levelsCompleted},
          {"settings", e.game.settings},
          {"gameSeconds", cyclesToSeconds(e.game.gameCycles)},
          {"gameCycles", e.game.gameCycles},
          {"screen", e.game.screen},
          {"levels", e.game.levelsDigest},
          {"recordingSha256", e.game.recordingDigest},
          {"submittedAt", e.submittedAt},
          {"recording", recording},
          {"watch", watchLink(e.id)}};
}

// levels must not be empty, since scores takes its first element as the default set; run sees to
// that by adding "Levels.dat" when none is named.
HallService::HallService(Store& store, VerificationQueue& queue, std::vector<LevelSet> levels, std::string webFolder)
    : store_(store), queue_(queue), levels_(std::move(levels)), webFolder_(std::move(webFolder)) {}

void HallService::handle(HttpRequest& request, const Answer& given) {
  const unsigned version = request.version();
  const Target target = splitTarget(targetOf(request));
  // The API takes no credentials, so a browser game served from anywhere
  // may send to it and read its answers.
  const bool api = target.path.rfind("/api/", 0) == 0;
  // Holds copies of api and given because a queued job calls it after handle has returned.
  // Wrapping the callback puts the header on refusals and late answers too.
  const Answer answer = [api, given](HttpResponse res) {
    if (api) res.set(http::field::access_control_allow_origin, "*");
    given(std::move(res));
  };
  if (!target.good) return answer(refusal(http::status::bad_request, version, "the query is malformed"));
  // Answers a browser's preflight, the question it may ask before a cross-origin request. It
  // stands ahead of the route checks, so each path under /api/ answers it; the browser may keep
  // the result for 86400 seconds, one day.
  if (api && request.method() == http::verb::options) {
    HttpResponse res{http::status::no_content, version};
    res.set(http::field::access_control_allow_methods, "GET, POST");
    res.set(http::field::access_control_allow_headers, "Content-Type");
    res.set(http::field::access_control_max_age, "86400");
    return answer(std::move(res));
  }
  const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
  // A HEAD answer must state the length that GET would have but carry no body. prepare_payload
  // works the length out from the body; it is copied, the body cleared, and the length set again.
  const auto reply = [&](HttpResponse res) {
    if (request.method() == http::verb::head) {
      res.prepare_payload();
      const std::string length(res[http::field::content_length]);
      res.body().clear();
      res.content_length(std::stoull(length));
    }
    answer(std::move(res));
  };
  // The exact path must be handled before the GET check below, which would turn the POST away.
  if (target.path == "/api/games") {
    if (request.method() == http::verb::post) return submit(request, answer);
    return answer(refusal(http::status::method_not_allowed, version, "send a recording with POST"));
  }
  if (!get) return answer(refusal(http::status::method_not_allowed, version, "only GET here"));
  if (target.path == "/api/scores") return reply(scores(request));
  if (target.path.rfind("/api/games/", 0) == 0) {
    // 11 is the length of "/api/games/". From "/api/games/42/recording" this leaves
    // "42/recording"; the tail is recognised and cut, and "42" becomes the id.
    std::string rest = target.path.substr(11);
    const std::string tail = "/recording";
    const bool recording = rest.size() > tail.size() && rest.compare(rest.size() - tail.size(), tail.size(), tail) == 0;
    if (recording) rest.resize(rest.size() - tail.size());
    const auto id = number(rest);
    if (!id) return reply(refusal(http::status::not_found, version, "no such game"));
    return reply(game(*id, recording, version));
  }
  if (target.path == "/") return reply(page(version));
  if (target.path == "/hall.js" || target.path == "/hall.css") {
    HttpResponse res{http::status::ok, version};
    const bool script = target.path == "/hall.js";
    res.set(http::field::content_type, script ? "text/javascript; charset=utf-8" : "text/css; charset=utf-8");
    res.body() = script ? hallScript() : hallStyle();
    return reply(std::move(res));
  }
  // Unknown paths under /api/ end here as well: "api/nothing" has no listed file extension and
  // gets 404.
  return reply(webFile(target.path.substr(1), version));
}

// Checks what is cheap before queuing: the size, then whether these exact bytes are already
// stored. Each path gives one answer, either here or in the job, and a change must keep it so, or
// the client gets none or two.
void HallService::submit(HttpRequest& request, const Answer& answer) {
  const unsigned version = request.version();
  if (request.body().size() > kLongestRecording) {
    return answer(refusal(http::status::payload_too_large, version, "a recording is at most 512 KiB"));
  }
  const Target target = splitTarget(targetOf(request));
  std::optional<std::string> name;
  if (auto n = target.query.find("name"); n != target.query.end()) name = n->second;
  // The text is moved out of the request, whose body must not be read after this. The shared
  // pointer keeps it alive for the job, and copying the job does not copy the text.
  auto recording = std::make_shared<std::string>(std::move(request.body()));
  const std::string digest = sha256Hex({*recording});
  // Spares a replay for a known recording. It cannot be the only check: two equal submissions may
  // both pass here while neither is stored, so the result of add is tested as well.
  if (const auto id = store_.findRecording(digest)) {
    Json body{{"reason", "this recording was sent before"}, {"id", *id}};
    return answer(jsonAnswer(http::status::conflict, version, body));
  }
  // A local reference lets the job capture the store without capturing this.
  Store& store = store_;
  const bool queued = queue_.submit([&store, recording, name, answer, version](VerifierProcess& verifier) {
    try {
      const VerifierProcess::Result r = verifier.verify(*recording);
      // The three ways a replay can break off are tested before the verdict is looked at. Running
      // out of time gets 503 with Retry-After, as another try may succeed; going past the CPU or
      // memory limits gets 422, which blames the recording.
      if (r.timedOut) {
        HttpResponse res =
            refusal(http::status::service_unavailable, version, "the replay did not finish in time; try again later");
        res.set(http::field::retry_after, "10");
        return answer(std::move(res));
      }
      if (r.overran) {
        return answer(refusal(http::status::unprocessable_entity, version,
                              "the replay went past its limits of CPU time or memory"));
      }
      if (r.failed)
        return answer(refusal(http::status::internal_server_error, version, "no verifier could be started"));
      if (!r.verdict.game) {
        return answer(
            refusal(http::status::unprocessable_entity, version, r.verdict.refusal.reason, r.verdict.refusal.line));
      }
      VerifiedGame game = *r.verdict.game;
      // A name typed in the game wins, and one sent in the query is then ignored. Only a game that
      // asked for none needs the query's name, which badName must pass; otherwise it returns the
      // reason for the refusal.
      if (!game.nameAsked) {
        if (!name) {
          return answer(refusal(http::status::unprocessable_entity, version,
                                "the game asked for no name (its score did not beat the record it began with): "
                                "send one as ?name=NAME"));
        }
        if (const auto bad = badName(*name)) {
          return answer(refusal(http::status::unprocessable_entity, version, *bad));
        }
        game.name = *name;
      }
      const auto id = store.add(game, *recording);
      // add gives no id when the recording is already there. The id of the earlier entry is looked
      // up by plainDigest and sent only if found.
      if (!id) {
        Json body{{"reason", "this recording was sent before"}};
        if (const auto existing = store.findRecording(game.plainDigest)) body["id"] = *existing;
        return answer(jsonAnswer(http::status::conflict, version, body));
      }
      // The entry is read back so that the answer shows what the store holds, including
      // submittedAt, which game does not have.
      StoredEntry stored;
      if (const auto e = store.entry(*id)) stored = *e;
      HttpResponse res = jsonAnswer(http::status::created, version, entryJson(stored));
      res.set(http::field::location, "/api/games/" + std::to_string(*id));
      answer(std::move(res));
    } catch (const std::exception& e) {
      answer(refusal(http::status::internal_server_error, version, std::string("the hall failed: ") + e.what()));
    }
  });
  // The queue did not take the job, so the answer has to be given here.
  if (!queued) {
    HttpResponse res = refusal(http::status::service_unavailable, version, "the hall is busy; try again later");
    res.set(http::field::retry_after, "5");
    answer(std::move(res));
  }
}

HttpResponse HallService::scores(const HttpRequest& request) {
  const unsigned version = request.version();
  const Target target = splitTarget(targetOf(request));
  // Tells a missing parameter from an empty one: without limit the default of 20 holds, while
  // "limit=" is refused as no number.
  const auto get = [&](const char* key) {
    const auto at = target.query.find(key);
    return at == target.query.end() ? std::optional<std::string>() : at->second;
  };
  const std::string levels = get("levels").value_or(levels_.front().digest);
  bool known = false;
  // Only the sets this hall was started with are accepted, so levels is a known digest from here
  // on.
  for (const LevelSet& set : levels_) known = known || set.digest == levels;
  if (!known) return refusal(http::status::not_found, version, "this hall knows no level set with SHA-256 " + levels);
  const std::string settings = get("settings").value_or("");
  long long limit = kDefaultLimit, after = 0;
  if (const auto l = get("limit")) {
    const auto n = number(*l);
    // The upper bound also keeps the cast to int below from losing anything.
    if (!n || *n < 1 || *n > kLargestLimit) return refusal(http::status::bad_request, version, "limit is 1 to 100");
    limit = *n;
  }
  if (const auto a = get("after")) {
    const auto n = number(*a);
    if (!n) return refusal(http::status::bad_request, version, "after is the id of an entry");
    after = *n;
  }
  const std::vector<StoredEntry> entries = store_.ranked(levels, settings, static_cast<int>(limit), after);
  Json list = Json::array();
  for (const StoredEntry& e : entries) list.push_back(entryJson(e));
  Json body{{"levels", levels}, {"settings", settings}, {"entries", std::move(list)}, {"next", nullptr}};
  // Paging goes by the id of the last entry shown. A full page may have more after it and gets a
  // next link; a shorter one is the last and keeps null. With 40 entries and a limit of 20, the
  // second page still links to a third, which is empty. As limit is at least 1, back() has an
  // element here.
  if (static_cast<long long>(entries.size()) == limit) {
    std::string next = "/api/scores?levels=" + levels + "&limit=" + std::to_string(limit);
    // Settings are free text from the query and need encoding; levels matched a hexadecimal digest
    // and does not.
    if (!settings.empty()) next += "&settings=" + urlEncoded(settings);
    body["next"] = next + "&after=" + std::to_string(entries.back().id);
  }
  return jsonAnswer(http::status::ok, version, body);
}

HttpResponse HallService::game(long long id, bool recording, unsigned version) {
  // The recording goes out as plain text with a suggested file name; without the flag, the entry's
  // JSON is sent.
  if (recording) {
    const auto text = store_.recording(id);
    if (!text) return refusal(http::status::not_found, version, "no such game");
    HttpResponse res{http::status::ok, version};
    res.set(http::field::content_type, "text/plain; charset=us-ascii");
    res.set(http::field::content_disposition, "inline; filename=\"game-" + std::to_string(id) + ".tmzrec\"");
    res.body() = *text;
    return res;
  }
  const auto e = store_.entry(id);
  if (!e) return refusal(http::status::not_found, version, "no such game");
  return jsonAnswer(http::status::ok, version, entryJson(*e));
}

HttpResponse HallService::page(unsigned version) {
  std::vector<PageTable> tables;
  for (const LevelSet& set : levels_) {
    const std::vector<std::string> all = store_.settingsOf(set.digest);
    // A level set without entries still gets a table, with empty settings, which the page shows as
    // "No games yet."
    if (all.empty()) tables.push_back({set, "", {}});
    for (const std::string& s : all) tables.push_back({set, s, store_.ranked(set.digest, s, kPageRows, 0)});
  }
  HttpResponse res{http::status::ok, version};
  res.set(http::field::content_type, "text/html; charset=utf-8");
  res.set(http::field::cache_control, "no-store");
  // The script and style are linked as /hall.js and /hall.css because this policy admits them only
  // from the hall itself.
  res.set("Content-Security-Policy", kPagePolicy);
  res.body() = hallPage(tables);
  return res;
}

HttpResponse HallService::webFile(const std::string& name, unsigned version) {
  // Only plain names, in the folder or a folder of it: nothing hidden, no
  // way up (each part begins with a letter or digit).
  const std::string allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-";
  // Only the first slash divides the name. "/" is not an allowed character, so a second one fails:
  // "assets/app.js" is plain, "a/b/c.js" is not, and "../x.js" fails on its leading dot.
  const std::size_t slash = name.find('/');
  const auto plainPart = [&allowed](std::string_view part) {
    return !part.empty() && std::isalnum(static_cast<unsigned char>(part.front())) &&
           part.find_first_not_of(allowed) == std::string_view::npos;
  };
  const bool plain = slash == std::string::npos ? plainPart(name)
                                                : plainPart(std::string_view(name).substr(0, slash)) &&
                                                      plainPart(std::string_view(name).substr(slash + 1));
  // Also the list of what may be served: a file with another extension gets 404 even if it exists,
  // so a new kind of file needs an entry here.
  static const std::map<std::string, std::string> types{{".html", "text/html; charset=utf-8"},
                                                        {".js", "text/javascript; charset=utf-8"},
                                                        {".mjs", "text/javascript; charset=utf-8"},
                                                        {".css", "text/css; charset=utf-8"},
                                                        {".wasm", "application/wasm"},
                                                        {".data", "application/octet-stream"},
                                                        {".png", "image/png"},
                                                        {".ico", "image/x-icon"},
                                                        {".svg", "image/svg+xml"},
                                                        {".json", "application/json"},
                                                        {".webmanifest", "application/manifest+json"},
                                                        {".txt", "text/plain"}};
  const std::size_t dot = name.rfind('.');
  // The last dot counts, so "game.min.js" is looked up as ".js"; the match is case-sensitive.
  const auto type = dot == std::string::npos ? types.end() : types.find(name.substr(dot));
  // An empty folder name means that --web was not given, and no file is served.
  if (webFolder_.empty() || !plain || type == types.end()) {
    return refusal(http::status::not_found, version, "nothing here");
  }
  std::ifstream in(webFolder_ + "/" + name, std::ios::binary);
  if (!in) return refusal(http::status::not_found, version, "nothing here");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  HttpResponse res{http::status::ok, version};
  res.set(http::field::content_type, type->second);
  res.body() = bytes.str();
  return res;
}

}  // namespace tmz
