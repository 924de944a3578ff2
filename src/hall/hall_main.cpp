// SPDX-License-Identifier: GPL-3.0-or-later
// tamazkaze-hall: the hall of fame's HTTP service.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "hall/hall_options.h"
#include "hall/hall_service.h"
#include "hall/http_server.h"
#include "hall/store.h"
#include "hall/verification_queue.h"
#include "hall/verifier_process.h"
#include "program/digests.h"
#include "version.h"

namespace {

using namespace tmz;

// Starts the hall in one of two roles: the HTTP service or, with --verifier, a child process that
// hands the level sets to serveVerifications. The options are parsed and the level sets read and
// digested before the roles part. The service role then opens the store and builds the queue, the
// service object and the server in that order, because each is given something built before it. A
// bad command line or an unreadable level set ends with status 2, and a store or port that cannot
// be opened with status 1.
std::string programPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

// Reads each level set; throws HallUsageError naming a file that cannot be read.
std::vector<LevelSet> readLevelSets(const std::vector<std::string>& files, LevelSets& sets) {
  std::vector<LevelSet> order;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw HallUsageError("cannot read the level set " + file);
    const std::string digest = sha256Hex({bytes.str()});
    // The same bytes under two paths have one digest, so emplace fails the second time and only
    // the first path enters the order. That order matters: the first set is the default one.
    if (sets.emplace(digest, bytes.str()).second) order.push_back({digest, file});
  }
  return order;
}

int run(int argc, char** argv) {
  HallOptions options;
  try {
    options = parseHallOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const HallUsageError& e) {
    std::cerr << "tamazkaze-hall: " << e.what() << "\n" << hallUsage();
    return 2;
  }
  if (options.help) {
    std::cout << hallUsage();
    return 0;
  }
  if (options.version) {
    std::cout << "tamazkaze-hall " << kVersion << "\n";
    return 0;
  }
  const std::string self = programPath();
  if (options.levels.empty()) {
    options.levels.push_back((std::filesystem::path(self).parent_path() / "Levels.dat").string());
  }
  // The same list goes to each VerifierProcess, so the paths are made independent of the current
  // directory first.
  for (std::string& f : options.levels) f = std::filesystem::absolute(f).string();
  LevelSets sets;
  std::vector<LevelSet> order;
  try {
    order = readLevelSets(options.levels, sets);
  } catch (const HallUsageError& e) {
    std::cerr << "tamazkaze-hall: " << e.what() << "\n";
    return 2;
  }
  VerifierLimits limits;
  limits.cpuSeconds = options.cpuSeconds;
  // A verifier child leaves here, before any database is opened or port taken.
  if (options.verifier) return serveVerifications(sets, limits);

  ::signal(SIGPIPE, SIG_IGN);
  // hardware_concurrency may return 0 when the count is unknown; max keeps at least one thread and
  // one worker.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = options.workers > 0 ? options.workers : cores;
  // With neither option given, 8 cores make 8 workers and 32 waiting places.
  const int waiting = options.queue > 0 ? options.queue : 4 * workers;
  std::unique_ptr<Store> store;
  try {
    store = openStore(options.db);
  } catch (const StoreError& e) {
    std::cerr << "tamazkaze-hall: " << e.what() << "\n";
    return 1;
  }
  // The factory refers to self, options and limits in this frame, so they must outlive the queue.
  VerificationQueue queue(workers, static_cast<std::size_t>(waiting),
                          [&] { return std::make_unique<VerifierProcess>(self, options.levels, limits); });
  HallService service(*store, queue, order, options.web);
  HttpLimits httpLimits;
  httpLimits.requestSeconds = options.requestSeconds;
  std::unique_ptr<HttpServer> server;
  try {
    server = std::make_unique<HttpServer>(options.address, options.port, httpLimits,
                                          [&service](HttpRequest& r, Answer a) { service.handle(r, a); });
  } catch (const std::exception& e) {
    std::cerr << "tamazkaze-hall: cannot listen on " << options.address << ":" << options.port << ": " << e.what()
              << "\n";
    return 1;
  }
  // An IPv6 address needs brackets in a URL. The port is asked of the server, since option port 0
  // takes any free one.
  const bool v6 = options.address.find(':') != std::string::npos;
  std::cout << "tamazkaze-hall: serving on http://" << (v6 ? "[" + options.address + "]" : options.address) << ":"
            << server->port() << "/" << std::endl;
  server->run(cores);
  // The answers are written; the jobs that gave them go before the server.
  queue.finish();
  std::cout << "tamazkaze-hall: stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "tamazkaze-hall: the hall failed: " << e.what() << "\n";
  }
  return 1;
}
