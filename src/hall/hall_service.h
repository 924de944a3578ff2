// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hall's answers: the JSON API, the page and the browser game's files.
// It keeps nothing between requests but what the store holds, so any
// number of halls can serve one database.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hall/http_server.h"
#include "hall/store.h"
#include "hall/verification_queue.h"

namespace tmz {

// The largest recording the hall takes.
inline constexpr std::size_t kLongestRecording = 512 * 1024;

struct LevelSet {
  std::string digest;  // SHA-256 of its "Levels.dat"
  std::string file;    // where the hall read it
};

// An entry as the API gives it.
nlohmann::json entryJson(const StoredEntry& entry);

class HallService {
 public:
  // `levels` in the order given, the first the default; `webFolder` holds
  // the browser game's files (none served when it is empty).
  HallService(Store& store, VerificationQueue& queue, std::vector<LevelSet> levels, std::string webFolder);

  void handle(HttpRequest& request, const Answer& given);

 private:
  void submit(HttpRequest& request, const Answer& answer);
  HttpResponse scores(const HttpRequest& request);
  HttpResponse game(long long id, bool recording, unsigned version);
  HttpResponse page(unsigned version);
  HttpResponse webFile(const std::string& name, unsigned version);

  Store& store_;
  VerificationQueue& queue_;
  std::vector<LevelSet> levels_;
  std::string webFolder_;
};

}  // namespace tmz
