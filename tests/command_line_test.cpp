// SPDX-License-Identifier: GPL-3.0-or-later
// The program's options and scripted headless runs, run as a player would.
#include "program/command_line.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "support/game_run.h"

namespace tmz::test {
namespace {

// TMZ_GAME_DIR is a string literal set by the build.
const std::string kProgram = std::string(TMZ_GAME_DIR) + "/tamazkaze";

// Runs the program with a shell command line; returns its exit status.
int run(const std::string& arguments) {
  // The shell splits the arguments and makes the redirections. Both output files are relative to
  // the current directory, where the tests read them through their GameFolder, so make one before
  // calling run. Each call overwrites both files: read them before the next run.
  const int raw = std::system((kProgram + " " + arguments + " >out.txt 2>err.txt").c_str());
  // -1 stands for a command that did not exit by itself, for example one ended by a signal. Exit
  // statuses lie between 0 and 255, so -1 fails any comparison with an expected status.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Mistakes in the options and in the script share status 2. For a script mistake the message part
// is either the file with its line, counted from 1, or the word at fault: "wait 10" is valid, so
// "jump 3" below it is reported as s.txt:2.
TEST(CommandLine, BadOptionsAndScriptLinesStopBeforeAnythingRuns) {
  struct Case {
    const char* script;  // nullptr: no script file
    const char* arguments;
    const char* messagePart;
  };
  const Case cases[] = {
      {nullptr, "--headless --frobnicate", "--frobnicate"},
      {nullptr, "--headless --start-time 25:00:00.00", "--start-time"},
      {nullptr, "--headless --script", "--script"},
      {nullptr, "--headless --start-time 12:00:00.-1", "12:00:00.-1"},
      {nullptr, "--headless --script .", "cannot read the script .: it is a folder"},
      {nullptr, "--headless --script missing.txt", "cannot read the script missing.txt: No such file"},
      {nullptr, "--headless --script /dev/zero", "cannot read the script /dev/zero: longer than 8 MiB"},
      {"wait 10\njump 3\n", "--headless --script s.txt", "s.txt:2"},
      {"key up sideways\n", "--headless --script s.txt", "sideways"},
      {"wait soon\n", "--headless --script s.txt", "s.txt:1"},
      {"shot\n", "--headless --script s.txt", "s.txt:1"},
      {nullptr, "--headless --stats", "--stats"},
      {nullptr, "--scale 9", "--scale"},
      {nullptr, "--scale two", "--scale"},
      {nullptr, "--scale", "--scale"},
      {nullptr, "--integer-scale --square-pixels", "--square-pixels"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps a script of an earlier case from being found by a later
    // one.
    GameFolder folder;
    if (c.script != nullptr) folder.write("s.txt", c.script);
    EXPECT_EQ(run(c.arguments), 2) << c.arguments;
    const std::string err = folder.read("err.txt");
    EXPECT_NE(err.find(c.messagePart), std::string::npos) << err;
    // One line, never the whole help.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// Here the whole of standard error is compared, so a change of wording, quotes or line end in
// these messages must be made in this table too.
TEST(CommandLine, ABadOptionGetsOneLineThatPointsToHelp) {
  const std::pair<const char*, const char*> cases[] = {
      {"--frobnicate", "tamazkaze: unknown option \"--frobnicate\" (try tamazkaze --help)\n"},
      {"-x", "tamazkaze: unknown option \"-x\" (try tamazkaze --help)\n"},
      {"--headless --stats", "tamazkaze: option --stats goes with the window, not --headless (try tamazkaze --help)\n"},
      {"--replay", "tamazkaze: option --replay needs a value (try tamazkaze --help)\n"},
  };
  for (const auto& [arguments, message] : cases) {
    GameFolder folder;
    EXPECT_EQ(run(arguments), 2) << arguments;
    EXPECT_EQ(folder.read("err.txt"), message);
    // Standard output stays empty, so a caller that reads it never takes an error for a result.
    EXPECT_EQ(folder.read("out.txt"), "");
  }
}

TEST(CommandLine, OutputThatCannotBeWrittenEndsWithStatus3AndOneMessage) {
  struct Case {
    const char* script;
    const char* arguments;
    const char* messagePart;
  };
  // Two kinds of failure are covered. A path in a missing folder, or a folder itself, cannot be
  // opened for writing. /dev/full opens normally and then refuses the data with "no space left",
  // so it checks that errors of the write itself are noticed and not only those of the opening.
  const Case cases[] = {
      {"shot missing/menu.png\n", "--headless --script s.txt", "missing/menu.png"},
      {"wait 10\n", "--headless --script s.txt --wav missing/run.wav", "missing/run.wav"},
      {"wait 1500\n", "--headless --script s.txt --wav /dev/full", "/dev/full"},
      {"wait 10\n", "--headless --script s.txt --wav .", "cannot write the recording ."},
      {"shot /dev/full\n", "--headless --script s.txt", "cannot write /dev/full"},
      {"screen /dev/full\n", "--headless --script s.txt", "cannot write /dev/full"},
      {"screen missing/menu.bin\n", "--headless --script s.txt", "missing/menu.bin"},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    folder.write("s.txt", c.script);
    EXPECT_EQ(run(c.arguments), 3) << c.arguments;
    const std::string err = folder.read("err.txt");
    EXPECT_NE(err.find(c.messagePart), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// Whether the program was built with AddressSanitizer, which needs more
// address space than a memory limit leaves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(CommandLine, NoMemoryEndsWithOneMessageAndStatus70) {
  // The skip must come before the script is built and run, as GTEST_SKIP returns from the test at
  // once.
  if (kAddressSanitizer) GTEST_SKIP() << "a memory limit leaves AddressSanitizer no room";
  GameFolder folder;
  // Eight thousand typed lines of a thousand keys each: more key presses
  // than 200 MB of address space holds.
  std::string script;
  // Each line has 5 + 1000 + 1 = 1006 bytes, so the script has 8,048,000. That is just below the
  // limit of 8 MiB (8,388,608 bytes) on a script; a longer one would be refused with status 2
  // before the key presses could use up the memory.
  for (int i = 0; i < 8000; ++i) script += "type " + std::string(1000, 'a') + "\n";
  folder.write("s.txt", script);
  // ulimit counts in KiB and holds for the shell that runs it and the programs it starts, so the
  // test process itself keeps its memory. It has to stand in the same command line as the program,
  // which is why run() does not serve here.
  const int raw =
      std::system(("ulimit -v 200000; " + kProgram + " --headless --script s.txt >out.txt 2>err.txt").c_str());
  // The exit status below has a meaning only if the command exited normally, hence the ASSERT.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 70);
  EXPECT_EQ(folder.read("err.txt"), "tamazkaze: out of memory\n");
}

TEST(CommandLine, HelpAndVersionByLongAndShortName) {
  GameFolder folder;
  for (const char* option : {"--help", "-h"}) {
    EXPECT_EQ(run(option), 0) << option;
    const std::string help = folder.read("out.txt");
    // Every option, and the keys of the game and of the window.
    for (const char* part :
         {"--headless", "--fullscreen", "--scale N", "--integer-scale", "--square-pixels", "--no-focus-pause",
          "-h, --help", "-V, --version", "Alt+Enter, F11", "Shift+F11", "F12", "gamepad", "Backspace"}) {
      EXPECT_NE(help.find(part), std::string::npos) << option << ": " << part;
    }
  }
  for (const char* option : {"--version", "-V"}) {
    EXPECT_EQ(run(option), 0) << option;
    // rfind with position 0 can match only at the very start, so this tests a prefix. The version
    // after the name is left open and may change without touching the test.
    EXPECT_EQ(folder.read("out.txt").rfind("tamazkaze ", 0), 0u) << option;
  }
}

TEST(CommandLine, TheGameFolderIsTheProgramsOrTheGivenOne) {
  GameFolder folder;
  // The blanks belong to the printed text, which lines the paths up in a column.
  const std::string label = "game folder:      ";
  EXPECT_EQ(run("--print-paths"), 0);
  // The printed path is compared in its canonical form, absolute and without symbolic links or
  // "..", as the build may pass the folder in another form.
  const std::string own = std::filesystem::canonical(TMZ_GAME_DIR).string();
  // The line end is part of the search, so a longer path that merely begins with this folder does
  // not match.
  EXPECT_NE(folder.read("out.txt").find(label + own + "\n"), std::string::npos) << folder.read("out.txt");
  // A relative folder is printed as an absolute path: "." comes out as the test's folder.
  EXPECT_EQ(run("--data-dir . --print-paths"), 0);
  EXPECT_NE(folder.read("out.txt").find(label + folder.path().string() + "\n"), std::string::npos)
      << folder.read("out.txt");
  EXPECT_EQ(run("--headless --data-dir no-such-folder"), 2);
  EXPECT_NE(folder.read("err.txt").find("no-such-folder"), std::string::npos) << folder.read("err.txt");
}

// The window's code is a module the program loads only for a window: a
// program without it plays headless, and a window run says in one line why
// it cannot open.
TEST(CommandLine, AProgramWithoutItsWindowModulePlaysHeadless) {
  GameFolder folder;
  folder.copyFromGame("tamazkaze");
  folder.copyFromGame("Levels.dat");
  folder.write("s.txt", "key down\nshot menu.png\n");
  // The copy is started by its own full path, not through kProgram, so that the program's folder
  // is this one, which holds just the program and the levels.
  const std::string alone = (folder.path() / "tamazkaze").string();
  // Does what run() does, for the copied program.
  auto status = [&](const std::string& arguments) {
    const int raw = std::system((alone + " " + arguments + " >out.txt 2>err.txt").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status("--headless --script s.txt"), 0) << folder.read("err.txt");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "menu.png"));
  // The same script without --headless asks for a window. The failure has status 1, apart from 2
  // for wrong options and 3 for output that cannot be written.
  EXPECT_EQ(status("--script s.txt"), 1);
  const std::string err = folder.read("err.txt");
  // The reason in the parentheses is not compared; only the beginning and the single line are
  // fixed.
  EXPECT_EQ(err.rfind("tamazkaze: cannot open a window (", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(CommandLine, StartTimeIsReadToTheHundredth) {
  // 12:34:56 is 45296 seconds, so with the 50 hundredths it gives 4529650.
  EXPECT_EQ(parseTimeOfDay("12:34:56.50"), std::optional<Hundredths>(4529650));
  EXPECT_EQ(parseTimeOfDay("00:00:00"), std::optional<Hundredths>(0));
  // The last hundredth of a day: 24 * 3600 * 100 - 1.
  EXPECT_EQ(parseTimeOfDay("23:59:59.99"), std::optional<Hundredths>(8639999));
  // Nothing signed, blank-padded, short or long is taken for a time.
  for (const char* bad :
       {"24:00:00.00", "12:60:00", "12:00:60", "12:00", "12:00:00.5", "noon", "12:00:00.00x", "12:00:00.-1", "+1:+2:+3",
        " 1: 2: 3", "1:02:03", "12:00:00.123", "12-00-00", "12:00:00,00", "-1:00:00.00", "12:00:0a", ""}) {
    EXPECT_FALSE(parseTimeOfDay(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(CommandLine, ScriptFromStandardInputWritesPngAndDump) {
  GameFolder folder;
  folder.write("s.txt", "key down\nshot menu.png\nscreen menu.bin\n");
  // run() would do, but here the command needs its own input redirection. A raw status of 0
  // already means a normal exit with status 0.
  ASSERT_EQ(std::system((kProgram + " --headless --script - < s.txt").c_str()), 0);

  png_image image{};
  // libpng's simplified interface refuses an image whose version is not set; the other fields must
  // start as zero.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, "menu.png"), 0);
  // The format is chosen after the header is read, because that call fills in the file's own
  // format, and before the buffer is made, because PNG_IMAGE_SIZE depends on it: 320 * 200 * 3 =
  // 192000 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 200u);
  // The background (1, 2, 6) as the window shows it: (4, 8, 24).
  EXPECT_EQ(rgb[0], 4);
  EXPECT_EQ(rgb[1], 8);
  EXPECT_EQ(rgb[2], 24);

  const std::string dump = folder.read("menu.bin");
  // One byte for each of the 320 * 200 pixels, then 256 palette entries of three bytes.
  ASSERT_EQ(dump.size(), 64000u + 768u);
  // The palette keeps the unscaled levels 1, 2 and 6, a quarter of the values in the PNG.
  EXPECT_EQ(dump.substr(64000, 3), std::string("\x01\x02\x06", 3));
}

TEST(CommandLine, HeadlessRunsAreRepeatable) {
  const char* script = "wait 700\nkey down enter\nwait 900\nkey up\nscreen a\n";
  GameFolder first;
  const GameRun one = runGame(first, script);
  // The second run gets a folder of its own, so nothing the first one saved can influence it.
  GameFolder second;
  const GameRun two = runGame(second, script);
  ASSERT_EQ(one.screens.count("a"), 1u);
  EXPECT_EQ(one.screens.at("a").pixels, two.screens.at("a").pixels);
  EXPECT_EQ(one.screens.at("a").palette, two.screens.at("a").palette);
}

}  // namespace
}  // namespace tmz::test
