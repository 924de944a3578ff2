// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/postgres_cluster.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace tmz::test {
namespace {

// Gives the tests a private PostgreSQL server: the constructor makes a temporary cluster and
// starts it, stopping at the first step that fails and leaving the reason in whyNot_. The commands
// go through run(), which switches user according to asNobody_, so that flag is settled before
// initdb. The shared instance lives until the program exits, when its destructor stops the server
// and removes the folder.
const std::string kBin = TMZ_POSTGRES_BIN;

}  // namespace

PostgresCluster& PostgresCluster::shared() {
  static PostgresCluster cluster;
  return cluster;
}

PostgresCluster::PostgresCluster() {
  if (kBin.empty() || !std::filesystem::exists(kBin + "/initdb")) {
    whyNot_ = "PostgreSQL's initdb was not found (Debian package postgresql)";
    return;
  }
  char pattern[] = "/tmp/tmz-hall-pg-XXXXXX";
  if (!::mkdtemp(pattern)) {
    whyNot_ = "no temporary folder";
    return;
  }
  folder_ = pattern;
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    // mkdtemp makes the folder for its owner alone, so "nobody" must own it to work there.
    if (!nobody || ::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      whyNot_ = "running as root, and there is no user \"nobody\" to run PostgreSQL as";
      return;
    }
    asNobody_ = true;
  }
  if (run(kBin + "/initdb -D " + folder_ + "/data -A trust -U hall -E UTF8 --no-sync >" + folder_ +
          "/initdb.log 2>&1") != 0) {
    whyNot_ = "initdb failed (see " + folder_ + "/initdb.log)";
    return;
  }
  // -w waits until the server is ready, and -F turns off fsync, which data about to be deleted
  // does not need.
  if (run(kBin + "/pg_ctl -D " + folder_ + "/data -l " + folder_ + "/server.log -w -o \"-k " + folder_ +
          " -c listen_addresses='' -F\" start >/dev/null") != 0) {
    whyNot_ = "the PostgreSQL server did not start (see " + folder_ + "/server.log)";
    return;
  }
  running_ = true;
}

PostgresCluster::~PostgresCluster() {
  if (running_) run(kBin + "/pg_ctl -D " + folder_ + "/data -m immediate -w stop >/dev/null");
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

int PostgresCluster::run(const std::string& command) const {
  // The folder is the test's own (mkdtemp), the rest fixed text.
  if (!asNobody_) return std::system(command.c_str());
  std::string quoted = "runuser -u nobody -- sh -c '";
  // A quote inside the command closes the quoted text, adds an escaped quote and opens it again.
  for (const char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return std::system((quoted + "'").c_str());
}

std::string PostgresCluster::freshDatabase() {
  const std::string name = "hall" + std::to_string(++databases_);
  if (run(kBin + "/createdb -h " + folder_ + " -U hall " + name) != 0) return "";
  return "postgresql:///" + name + "?host=" + folder_ + "&user=hall";
}

}  // namespace tmz::test
