// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/hall_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tmz::test {

// Runs the hall as a child process with its standard output on a pipe, and learns the port from
// the first line printed. The constructor blocks until that line or the end of the output; if the
// program cannot be executed the child exits, the pipe ends and the port stays 0. stop() reaps the
// child and forgets its pid, so the destructor kills only a hall still held.
HallProcess::HallProcess(const std::vector<std::string>& options) {
  std::vector<std::string> words{TMZ_HALL_PROGRAM, "--listen", "127.0.0.1:0"};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // The first line names the address: "tamazkaze-hall: serving on http://127.0.0.1:PORT/".
  FILE* in = ::fdopen(out[0], "r");
  char line[256] = {};
  if (in && std::fgets(line, sizeof line, in)) {
    // The last colon is the one before the port, and atoi stops at the slash: ":40123/" gives
    // 40123.
    if (const char* colon = std::strrchr(line, ':')) port_ = static_cast<unsigned short>(std::atoi(colon + 1));
  }
  // The rest goes nowhere; the hall writes little more.
  if (in) std::fclose(in);
}

HallProcess::~HallProcess() {
  if (pid_ > 0) stop(SIGKILL);
}

int HallProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

}  // namespace tmz::test
