// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/verifier_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>

namespace tmz {
namespace {

// A recording is at most this long; the verifier refuses to read more.
constexpr std::uint32_t kLongestFrame = 1u << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool writeFrame(int fd, const std::string& bytes) {
  const auto size = static_cast<std::uint32_t>(bytes.size());
  const char header[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                          static_cast<char>((size >> 16) & 0xFF), static_cast<char>((size >> 24) & 0xFF)};
  return writeAll(fd, header, 4) && writeAll(fd, bytes.data(), bytes.size());
}

// Reads exactly `size` bytes, waiting until `deadline` (none when it is
// the epoch). Returns 1 when read, 0 at the end of input, -1 at the deadline.
int readAll(int fd, char* data, std::size_t size, std::chrono::steady_clock::time_point deadline) {
  while (size > 0) {
    if (deadline != std::chrono::steady_clock::time_point{}) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return -1;
      pollfd p{fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return -1;
    }
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 1;
}

int readFrame(int fd, std::string& bytes, std::chrono::steady_clock::time_point deadline = {}) {
  unsigned char header[4];
  const int got = readAll(fd, reinterpret_cast<char*>(header), 4, deadline);
  if (got != 1) return got;
  const std::uint32_t size =
      header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<std::uint32_t>(header[3]) << 24);
  if (size > kLongestFrame) return 0;
  bytes.assign(size, '\0');
  return readAll(fd, bytes.data(), size, deadline);
}

// Lets the next replay use `seconds` of CPU time more than used so far;
// past it the kernel ends the process (SIGXCPU).
void limitCpu(int seconds) {
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  const rlim_t spent = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1);
  rlimit cpu{};
  ::getrlimit(RLIMIT_CPU, &cpu);
  cpu.rlim_cur = spent + static_cast<rlim_t>(seconds);
  if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
  ::setrlimit(RLIMIT_CPU, &cpu);
}

}  // namespace

std::string verdictText(const Verdict& verdict) {
  nlohmann::json j;
  if (verdict.game) {
    const VerifiedGame& g = *verdict.game;
    j = {{"name", g.name},
         {"nameAsked", g.nameAsked},
         {"score", g.score},
         {"lives", g.lives},
         {"levelsCompleted", g.levelsCompleted},
         {"settings", g.settings},
         {"gameCycles", g.gameCycles},
         {"screen", g.screen},
         {"levels", g.levelsDigest},
         {"recordingSha256", g.recordingDigest},
         {"plainSha256", g.plainDigest}};
  } else {
    j = {{"reason", verdict.refusal.reason}, {"line", verdict.refusal.line}};
  }
  return j.dump();
}

Verdict verdictFromText(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text);
  Verdict v;
  if (j.contains("reason")) {
    v.refusal = {j.at("reason").get<std::string>(), j.at("line").get<int>()};
    return v;
  }
  VerifiedGame g;
  g.name = j.at("name").get<std::string>();
  g.nameAsked = j.at("nameAsked").get<bool>();
  g.score = j.at("score").get<long long>();
  g.lives = j.at("lives").get<int>();
  g.levelsCompleted = j.at("levelsCompleted").get<int>();
  g.settings = j.at("settings").get<std::string>();
  g.gameCycles = j.at("gameCycles").get<std::uint64_t>();
  g.screen = j.at("screen").get<std::string>();
  g.levelsDigest = j.at("levels").get<std::string>();
  g.recordingDigest = j.at("recordingSha256").get<std::string>();
  g.plainDigest = j.at("plainSha256").get<std::string>();
  v.game = std::move(g);
  return v;
}

int serveVerifications(const LevelSets& levels, const VerifierLimits& limits) {
  // The hall ends its verifiers itself: a Ctrl+C meant for it leaves the
  // replay in hand to finish.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGTERM, SIG_IGN);
  std::string recording;
  while (readFrame(STDIN_FILENO, recording) == 1) {
    limitCpu(limits.cpuSeconds);
    std::string answer;
    try {
      answer = verdictText(verifyRecording(recording, levels));
    } catch (const std::bad_alloc&) {
      return 3;  // the parent tells it as a replay past its limits
    }
    if (!writeFrame(STDOUT_FILENO, answer)) return 1;
  }
  return 0;
}

VerifierProcess::VerifierProcess(std::string program, std::vector<std::string> levelFiles, VerifierLimits limits)
    : program_(std::move(program)), levelFiles_(std::move(levelFiles)), limits_(limits) {}

VerifierProcess::~VerifierProcess() { stop(); }

void VerifierProcess::start() {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  // Everything the child needs is made before fork: after it, in a process
  // with threads, only async-signal-safe calls until exec.
  std::vector<std::string> words{program_, "--verifier", "--cpu-seconds", std::to_string(limits_.cpuSeconds)};
  for (const std::string& f : levelFiles_) {
    words.emplace_back("--levels");
    words.push_back(f);
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const rlimit memory{limits_.addressSpaceBytes, limits_.addressSpaceBytes};
  const rlimit noCore{0, 0};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    // Nothing of the hall's (its sockets above all) stays open in the verifier.
    ::close_range(3, ~0U, 0);
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The sanitizers reserve far more address space than they use.
    if (!kSanitized) ::setrlimit(RLIMIT_AS, &memory);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[1]);
    ::close(out[0]);
    return;
  }
  pid_ = pid;
  toChild_ = in[1];
  fromChild_ = out[0];
}

void VerifierProcess::stop() {
  if (pid_ < 0) return;
  ::close(toChild_);
  ::close(fromChild_);
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  toChild_ = fromChild_ = -1;
}

VerifierProcess::Result VerifierProcess::verify(const std::string& recording) {
  Result result;
  if (pid_ < 0) start();
  if (pid_ < 0) {
    result.failed = true;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + limits_.wallTime;
  std::string answer;
  int got = writeFrame(toChild_, recording) ? readFrame(fromChild_, answer, deadline) : 0;
  if (got == 1) {
    try {
      result.verdict = verdictFromText(answer);
      return result;
    } catch (const nlohmann::json::exception&) {
      got = 0;
    }
  }
  // The verifier died (its CPU time or memory ran out) or overstayed.
  if (got == -1) {
    result.timedOut = true;
  } else {
    result.overran = true;
  }
  stop();
  return result;
}

}  // namespace tmz
