// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replays run in child processes of their own, each under limits of CPU
// time, memory and wall time, so that a hostile recording costs at most a
// bounded slice of one core and cannot stop, crash or fill the hall.
//
// A verifier is the hall's own program started with --verifier: it reads
// recordings from its standard input and writes each verdict to its
// standard output (a 4-byte length, then the bytes), one at a time.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "hall/verification.h"

namespace tmz {

struct VerifierLimits {
  int cpuSeconds = 20;                                // per replay
  std::chrono::milliseconds wallTime{60'000};         // per replay
  unsigned long long addressSpaceBytes = 1ull << 30;  // per verifier process
};

// The verifier's side: serves replays on standard input and output until
// its input ends. Returns the exit status.
int serveVerifications(const LevelSets& levels, const VerifierLimits& limits);

// A verifier as its parent sees it: started on first use, started again
// after it died or was killed.
class VerifierProcess {
 public:
  VerifierProcess(std::string program, std::vector<std::string> levelFiles, VerifierLimits limits);
  ~VerifierProcess();
  VerifierProcess(const VerifierProcess&) = delete;
  VerifierProcess& operator=(const VerifierProcess&) = delete;

  // What came of one replay: a verdict, or that the replay went past its
  // limits (`overran`) or the verifier could not be run (`failed`).
  struct Result {
    Verdict verdict;
    bool overran = false;
    bool timedOut = false;
    bool failed = false;
  };
  Result verify(const std::string& recording);

 private:
  void start();
  void stop();

  std::string program_;
  std::vector<std::string> levelFiles_;
  VerifierLimits limits_;
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
};

// A verdict as the verifier sends it, and back.
std::string verdictText(const Verdict& verdict);
Verdict verdictFromText(const std::string& text);

}  // namespace tmz
