// SPDX-License-Identifier: GPL-3.0-or-later
// Files a hostile machine puts in the game's place: FIFOs, devices, giant
// and endless files, a save killed half-way, a file of another owner. Each
// ends with its report or is dealt with, never with a hang, a flood of
// memory or a spoilt "High.dat".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "host/posix_files.h"
#include "presentation/number_reader.h"
#include "presentation/run_time_error.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(TMZ_GAME_DIR) + "/tamazkaze";
const std::string kOldHighScores =
    " 65 \r\n 66 \r\n 67 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 20 \r\n";
// From the menu: HIGH SCORES, which reads "High.dat"; START, which reads "Levels.dat".
constexpr const char* kOpenHighScores = "wait 500\nkey down down enter\nwait 2000\nkey enter\nwait 500\n";
constexpr const char* kStart = "wait 500\nkey enter\nwait 2000\nkey enter\nwait 500\n";

// Runs the program headless in the current folder with the script s.txt,
// guarded so that a hang fails the test instead of holding it.
int runProgram(const std::string& arguments = "") {
  const int raw = std::system(("timeout -s KILL 120 " + kProgram + " --headless --data-dir . --script s.txt " +
                               arguments + " >out.txt 2>err.txt")
                                  .c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<std::string> temporaryFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("High.dat.")) names.push_back(name);
  }
  return names;
}

TEST(HostileFiles, SpecialGiantAndEndlessFilesEndWithTheirReport) {
  struct Case {
    const char* name;  // the file put in the game's way
    std::function<void(const fs::path&)> make;
    const char* script;
    const char* message;
  };
  const auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); };
  const auto zeros = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  // Sparse: two gigabytes of NUL bytes that take no room on the disk.
  const auto giant = [](const fs::path& p) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 2LL << 30), 0);
    ::close(fd);
  };
  const Case cases[] = {
      {"High.dat", fifo, kOpenHighScores, "Path/File access error"},
      {"Levels.dat", fifo, kStart, "Path/File access error"},
      {"High.dat", zeros, kOpenHighScores, "Path/File access error"},
      {"Levels.dat", zeros, kStart, "Path/File access error"},
      // One item of NUL bytes, which holds no number: 0, then the end.
      {"High.dat", giant, kOpenHighScores, "Input past end of file"},
      {"Levels.dat", giant, kStart, "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.message);
    GameFolder folder;
    folder.copyFromGame("Levels.dat");
    folder.write("High.dat", kOldHighScores);
    fs::remove(folder.path() / c.name);
    c.make(folder.path() / c.name);
    folder.write("s.txt", c.script);
    EXPECT_EQ(runProgram(), kErrorExitStatus);
    EXPECT_NE(folder.read("err.txt").find(c.message), std::string::npos) << folder.read("err.txt");
    if (std::string(c.name) != "High.dat") {
      EXPECT_EQ(folder.read("High.dat"), kOldHighScores);
    }
  }
}

TEST(HostileFiles, OnlyPlainFilesAreOpened) {
  GameFolder folder;
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  PosixFiles files;
  for (const char* name : {"fifo", "/dev/zero", "/dev/null"}) {
    try {
      files.openForReading(name);
      ADD_FAILURE() << name << " was opened";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.kind, FileFailure::Kind::NoAccess) << name;
      EXPECT_EQ(failure.reason, "not a plain file") << name;
    }
  }
  // Nor replaced: the FIFO stays a FIFO.
  EXPECT_THROW(files.openForReplacing("fifo"), FileFailure);
  EXPECT_TRUE(fs::is_fifo("fifo"));
}

TEST(HostileFiles, AnItemOfAnyLengthReadsTheNumberItHolds) {
  // Zeros in front cost nothing: a file without separators is read in a
  // fixed room, to the number it holds.
  for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{4097}, std::size_t{1} << 22}) {
    InputBytes bytes;
    const std::string text = std::string(size - 1, '0') + "7, 8";
    bytes.block.assign(text.begin(), text.end());
    ItemNumber number;
    ASSERT_TRUE(readItem(bytes, number)) << size;
    EXPECT_EQ(number.rounded(), 7) << size;
    ASSERT_TRUE(readItem(bytes, number)) << size;
    EXPECT_EQ(number.rounded(), 8) << size;
    EXPECT_FALSE(readItem(bytes, number)) << size;
  }
}

TEST(HostileFiles, ASaveKilledHalfWayLeavesTheOldFileAndNothingForLong) {
  GameFolder folder;
  folder.write("High.dat", kOldHighScores);
  // Not the game's: kept whatever happens.
  folder.write("High.dat.bak", "mine");
  folder.write("High.dat.tamazkaze-x", "mine too");
  for (int kill = 0; kill < 3; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PosixFiles files;
      const auto writer = files.openForReplacing("High.dat");
      writer->write(" 90 \r\n");
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  // Each save removed what the kill before it left.
  EXPECT_EQ(temporaryFiles(folder.path()).size(), 3u);
  EXPECT_EQ(folder.read("High.dat"), kOldHighScores);

  // A save that is under way keeps its file while the next save cleans up.
  PosixFiles files;
  const auto running = files.openForReplacing("High.dat");
  running->write("running");
  {
    PosixFiles next;
    const auto writer = next.openForReplacing("Other.dat");
    writer->commit();
    next.removeUnfinishedSaves("High.dat");
  }
  EXPECT_EQ(temporaryFiles(folder.path()).size(), 3u);  // the running save and the two that are not ours
  running->commit();
  EXPECT_EQ(folder.read("High.dat"), "running");
  std::vector<std::string> left = temporaryFiles(folder.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"High.dat.bak", "High.dat.tamazkaze-x"}));

  // The program's start cleans up too.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PosixFiles killed;
    const auto writer = killed.openForReplacing("High.dat");
    writer->write("x");
    ::raise(SIGKILL);
  }
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(temporaryFiles(folder.path()).size(), 3u);
  folder.write("s.txt", "wait 10\n");
  EXPECT_EQ(runProgram(), 0);
  EXPECT_EQ(temporaryFiles(folder.path()).size(), 2u);
}

TEST(HostileFiles, AReplacedFileKeepsItsOwnerGroupAndPermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  GameFolder folder;
  folder.write("High.dat", kOldHighScores);
  ASSERT_EQ(::chown("High.dat", 12345, 23456), 0);
  ASSERT_EQ(::chmod("High.dat", 0640), 0);
  PosixFiles files;
  const auto writer = files.openForReplacing("High.dat");
  writer->write("new");
  writer->commit();
  struct stat st;
  ASSERT_EQ(::stat("High.dat", &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.read("High.dat"), "new");
}

TEST(HostileFiles, AFileIsReplacedThroughLinksOnlyOfTheUsersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  constexpr uid_t kOther = 12345;
  struct Case {
    const char* what;
    uid_t linkOwner, middleOwner, targetOwner;  // middleOwner 0: no link in between
    bool replaced;
  };
  const Case cases[] = {
      {"the user's own link to the user's own file", 0, 0, 0, true},
      {"a link to another user's file", 0, 0, kOther, false},
      {"another user's link", kOther, 0, 0, false},
      {"a link through another user's link", 0, kOther, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    folder.write("target", kOldHighScores);
    ASSERT_EQ(::chown("target", c.targetOwner, 0), 0);
    if (c.middleOwner != 0) {
      ASSERT_EQ(::symlink("target", "middle"), 0);
      ASSERT_EQ(::lchown("middle", c.middleOwner, 0), 0);
    }
    ASSERT_EQ(::symlink(c.middleOwner != 0 ? "middle" : "target", "High.dat"), 0);
    ASSERT_EQ(::lchown("High.dat", c.linkOwner, 0), 0);
    PosixFiles files;
    if (c.replaced) {
      const auto writer = files.openForReplacing("High.dat");
      writer->write("new");
      writer->commit();
    } else {
      try {
        files.openForReplacing("High.dat");
        ADD_FAILURE() << "replaced";
      } catch (const FileFailure& f) {
        EXPECT_EQ(f.path, "High.dat");
        EXPECT_NE(f.reason.find("another user's"), std::string::npos) << f.reason;
      }
      EXPECT_THROW(files.lockForSaving("High.dat"), FileFailure);
    }
    EXPECT_TRUE(fs::is_symlink("High.dat"));
    EXPECT_EQ(folder.read("target"), c.replaced ? "new" : kOldHighScores);
  }
}

}  // namespace
}  // namespace tmz::test
