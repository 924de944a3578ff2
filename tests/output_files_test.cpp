// SPDX-License-Identifier: GPL-3.0-or-later
// Outputs the command line and scripts ask for: whole or not at all, never
// over the game's own files, cut at the WAV format's limit, and ended by a
// stop signal whatever they wait for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/output_file.h"
#include "host/speaker_recorder.h"
#include "support/game_folder.h"

namespace tmz::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(TMZ_GAME_DIR) + "/tamazkaze";

int runShell(const std::string& command) {
  const int raw = std::system(("timeout -s KILL 60 " + command + " >out.txt 2>err.txt").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The names in the folder.
std::set<std::string> names(const GameFolder& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder.path())) found.insert(entry.path().filename().string());
  return found;
}

TEST(OutputFiles, AreWholeOrNotThereAndTheOldFileStaysUntilThen) {
  GameFolder folder;
  folder.write("out.bin", "old");
  {
    OutputFile out("out.bin");
    out.write("new, but ");
    EXPECT_EQ(folder.read("out.bin"), "old");
  }  // gone unfinished
  EXPECT_EQ(folder.read("out.bin"), "old");
  EXPECT_EQ(names(folder), std::set<std::string>{"out.bin"});
  {
    OutputFile out("out.bin");
    out.write("new");
    out.commit();
  }
  EXPECT_EQ(folder.read("out.bin"), "new");
  EXPECT_EQ(names(folder), std::set<std::string>{"out.bin"});
  // A recorder that goes away unfinished leaves its target as it was too.
  { SpeakerRecorder recorder("out.bin"); }
  EXPECT_EQ(folder.read("out.bin"), "new");
}

TEST(OutputFiles, AWavIsCutAtTheFormatsLimitWithAHeaderThatSaysSo) {
  GameFolder folder;
  constexpr std::uint64_t kLimit = 1000;
  SpeakerRecorder recorder("cut.wav", kLimit);
  recorder.change(kInputClockHz, 1193);
  try {
    recorder.finish();
    ADD_FAILURE() << "not cut";
  } catch (const OutputError& e) {
    EXPECT_NE(std::string(e.what()).find("the most a WAV file holds (4 GiB)"), std::string::npos) << e.what();
  }
  const std::string wav = folder.read("cut.wav");
  ASSERT_EQ(wav.size(), 44 + kLimit);
  const auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(wav[at + static_cast<std::size_t>(i)]);
    return v;
  };
  EXPECT_EQ(u32(4), 36 + kLimit);
  EXPECT_EQ(u32(40), kLimit);
  // The format's own limit: the RIFF size, 36 more, still fits 32 bits.
  EXPECT_LE(kWavDataLimit + 36, 0xFFFFFFFFull);
  EXPECT_GT(kWavDataLimit + 36 + 2, 0xFFFFFFFFull);
}

TEST(OutputFiles, TheGamesOwnFilesAreNeverAnOutput) {
  GameFolder folder;
  folder.copyFromGame("Levels.dat");
  const std::string levels = folder.read("Levels.dat");
  const std::string highScores =
      " 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 0 \r\n";
  folder.write("High.dat", highScores);
  folder.write("s.txt", "wait 100\n");
  ASSERT_EQ(::link("High.dat", "other-name"), 0);
  struct Case {
    const char* script;  // nullptr: s.txt
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "--record High.dat", "will not write the recording High.dat: it is the game's own \"High.dat\""},
      {nullptr, "--record ./sub/../Levels.dat", "it is the game's own \"Levels.dat\""},
      {nullptr, "--wav Levels.dat", "will not write the recording Levels.dat: it is the game's own \"Levels.dat\""},
      {nullptr, "--wav other-name", "it is the game's own \"High.dat\""},
      {"shot High.dat\n", "", "will not write High.dat: it is the game's own \"High.dat\""},
      {"wait 100\nscreen Levels.dat\n", "", "will not write Levels.dat: it is the game's own \"Levels.dat\""},
  };
  fs::create_directory("sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    if (c.script != nullptr) folder.write("s.txt", c.script);
    EXPECT_EQ(runShell(kProgram + " --headless --data-dir . --script s.txt " + c.arguments), 2);
    const std::string err = folder.read("err.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_EQ(folder.read("Levels.dat"), levels);
    EXPECT_EQ(folder.read("High.dat"), highScores);
    folder.write("s.txt", "wait 100\n");
  }
}

TEST(OutputFiles, EmptyNamesAndControlBytesInMessages) {
  GameFolder folder;
  for (const char* option : {"--record", "--wav", "--replay", "--script"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(runShell(kProgram + " --headless " + option + " ''"), 2);
    EXPECT_NE(folder.read("err.txt").find(std::string("option ") + option + " needs a file name"), std::string::npos)
        << folder.read("err.txt");
  }
  // An escape sequence in a script line and in a file name reach the
  // terminal as text.
  folder.write("s.txt", "wait 10\nkey \x1b[2J\n");
  EXPECT_EQ(runShell(kProgram + " --headless --script s.txt"), 2);
  EXPECT_EQ(folder.read("err.txt").find('\x1b'), std::string::npos);
  EXPECT_NE(folder.read("err.txt").find("\\x1B[2J"), std::string::npos) << folder.read("err.txt");
  EXPECT_EQ(runShell(kProgram + " --headless --replay \"$(printf '\\033]0;title\\007.rec')\""), 2);
  const std::string err = folder.read("err.txt");
  EXPECT_EQ(err.find('\x1b'), std::string::npos);
  EXPECT_EQ(err.find('\x07'), std::string::npos);
  EXPECT_NE(err.find("\\x1B]0;title\\x07.rec"), std::string::npos) << err;
}

// Starts the program with its standard error in "err.txt" and, when `out`
// is given, its standard output on `out`; returns its process id.
pid_t startProgram(const std::vector<std::string>& arguments, int out = -1) {
  // The arguments are made before the fork: the child only redirects and
  // runs the program.
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (out >= 0) ::dup2(out, STDOUT_FILENO);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, STDERR_FILENO);
    ::execv(kProgram.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

// Runs the program with its standard output on `out` (closed here in the
// parent), and returns its status.
int runWithOutput(int out, const std::vector<std::string>& arguments) {
  const pid_t child = startProgram(arguments, out);
  ::close(out);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(OutputFiles, AStandardOutputThatCannotBeWrittenIsToldWithStatus3) {
  GameFolder folder;
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(runWithOutput(full, {"--help"}), 3);
  EXPECT_EQ(folder.read("err.txt"), "tamazkaze: cannot write to standard output: No space left on device\n");
  // A pipe whose reader has gone: no kill by SIGPIPE, a line and status 3.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  EXPECT_EQ(runWithOutput(ends[1], {"--version"}), 3);
  EXPECT_EQ(folder.read("err.txt"), "tamazkaze: cannot write to standard output: Broken pipe\n");
}

// Starts the program, lets it come to its wait, sends SIGTERM and returns
// its status, or -1 when it did not end within ten seconds.
int stopInItsWait(const std::vector<std::string>& arguments) {
  const pid_t child = startProgram(arguments);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGTERM);
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -1;
}

TEST(OutputFiles, AStopSignalEndsAnOutputThatWaits) {
  GameFolder folder;
  folder.copyFromGame("Levels.dat");
  folder.write("s.txt", "wait 1500\nkey enter\nwait 60000\n");
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  // A FIFO that no one reads: the open waits for a reader.
  EXPECT_EQ(stopInItsWait({"--headless", "--data-dir", ".", "--script", "s.txt", "--record", "fifo"}), 143);
  // A reader that never reads: the writes wait once the pipe is full.
  const int reader = ::open("fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);  // smaller than any WAV of a game
  EXPECT_EQ(stopInItsWait({"--headless", "--data-dir", ".", "--script", "s.txt", "--wav", "fifo"}), 143);
  // The signal comes while the game still runs, before the sound is written:
  // the writes that would wait for the reader end the program all the same.
  folder.write("long.txt", "wait 1500\nkey enter\nwait 360000000\n");
  EXPECT_EQ(stopInItsWait({"--headless", "--data-dir", ".", "--script", "long.txt", "--wav", "fifo"}), 143);
  ::close(reader);
}

}  // namespace
}  // namespace tmz::test
