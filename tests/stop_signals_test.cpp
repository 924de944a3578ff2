// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end the game as a closed window does: with
// the shell's status for the signal, the old "High.dat" and nothing left
// of an unfinished save.
#include "host/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "host/headless/headless_host.h"
#include "host/posix_files.h"
#include "presentation/pc.h"
#include "screens/high_score_file.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

namespace fs = std::filesystem;

const std::string kOldHighScores =
    " 65 \r\n 66 \r\n 67 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 20 \r\n";

bool anyTemporaryFile(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("High.dat.")) return true;
  }
  return false;
}

TEST(StopSignals, EndAGameWithTheShellsStatus) {
  const std::string program = std::string(TMZ_GAME_DIR) + "/tamazkaze";
  struct Case {
    int signal;
    int status;
  };
  for (const Case c : {Case{SIGTERM, 143}, Case{SIGINT, 130}, Case{SIGHUP, 129}}) {
    SCOPED_TRACE(c.signal);
    GameFolder folder;
    folder.copyFromGame("Levels.dat");
    folder.write("High.dat", kOldHighScores);
    // START, then a week of a waiting worm; the dump tells that play began.
    folder.write("s.txt", "wait 500\nkey enter\nwait 1000\nscreen playing\nwait 604800000\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl(program.c_str(), program.c_str(), "--headless", "--data-dir", ".", "--script", "s.txt",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 6000 && !fs::exists("playing"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists("playing"));
    ::kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(folder.read("High.dat"), kOldHighScores);
  }
}

// Files whose replacing brings a SIGTERM, as if it came in the middle of
// the save.
class FilesStoppedInASave final : public Files {
 public:
  bool isMissing(const std::string& name) override { return files_.isMissing(name); }
  std::unique_ptr<FileReader> openForReading(const std::string& name) override { return files_.openForReading(name); }
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override {
    auto writer = files_.openForReplacing(name);
    ::raise(SIGTERM);
    return writer;
  }

 private:
  PosixFiles files_;
};

TEST(StopSignals, ASaveCutShortLeavesTheOldFile) {
  GameFolder folder;
  folder.write("High.dat", kOldHighScores);
  const StopSignals signals;
  FilesStoppedInASave files;
  HeadlessHost host(parseScript("wait 1000\n", "test"), 0, files);
  StoppableHost stoppable(host, signals);
  try {
    Pc pc(stoppable);
    saveHighScore(pc, "NEW NAME  ", 5000);
    ADD_FAILURE() << "the save went on";
  } catch (const HostExit& exit) {
    EXPECT_EQ(exit.reason, HostExit::Reason::Signal);
    EXPECT_EQ(exit.signal, SIGTERM);
  }
  EXPECT_EQ(signals.caught(), SIGTERM);
  EXPECT_EQ(folder.read("High.dat"), kOldHighScores);
  EXPECT_FALSE(anyTemporaryFile(folder.path()));
}

TEST(StopSignals, PollPointsAskTheWrappedHostOnlyForItsKeysOrAStop) {
  const StopSignals signals;
  HeadlessHost host(parseScript("wait 10\nkey a\nwait 1000\n", "test"), 0);
  StoppableHost stoppable(host, signals);
  std::vector<KeyPress> keys;
  EXPECT_FALSE(stoppable.keysWaiting());  // nothing due: poll points go by
  stoppable.waitUntil(millisecondsToCycles(5), keys);
  EXPECT_FALSE(stoppable.keysWaiting());
  stoppable.waitUntil(millisecondsToCycles(20), keys);
  ASSERT_EQ(keys.size(), 1u);
  ::raise(SIGINT);
  EXPECT_TRUE(stoppable.keysWaiting());  // the next poll point calls in, and stops
  try {
    stoppable.takeKeys(keys);
    ADD_FAILURE() << "the game went on";
  } catch (const HostExit& exit) {
    EXPECT_EQ(exit.reason, HostExit::Reason::Signal);
    EXPECT_EQ(exit.signal, SIGINT);
  }
}

}  // namespace
}  // namespace tmz::test
