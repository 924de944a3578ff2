// SPDX-License-Identifier: GPL-3.0-or-later
// File channel 1: reading items, writing lines, the errors of both, and the
// safe replacement of a file being written.
#include "presentation/text_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/posix_files.h"
#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "support/game_folder.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

// The fake host's set-up with these files.
FakeHostSetup onFiles(Files& files) {
  // The set-up keeps only a pointer, so the files must outlive the host made from it.
  FakeHostSetup setup;
  setup.files = &files;
  return setup;
}

// Members are built in the order written: the files must exist before the PC whose host points to
// them, and pc is taken from t last.
class TextFiles : public ::testing::Test {
 protected:
  GameFolder folder;
  PosixFiles files;
  TestPc t{onFiles(files)};
  Pc* pc = t.pc.get();

  // Frees the channel whatever state a test leaves it in, such as after a failed assertion;
  // unfinished output is discarded.
  ~TextFiles() override { closeFileAfterError(*pc); }

  // The names in the folder, to see that no temporary file is left.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  // Leaves the channel open so the caller can go on to test the end of the file. The caller must
  // close it before the next open, which would otherwise fail with FileAlreadyOpen.
  std::vector<int> readAll(const std::string& bytes, int count) {
    folder.write("in.dat", bytes);
    openForInput(*pc, "in.dat");
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(readNumber(*pc));
    return values;
  }
};

// The inner catch checks the code and throws again, because EXPECT_THROW must still see the
// exception. An operation that throws nothing, or another type, fails the outer check.
template <class F>
void expectError(ErrorCode code, F&& operation) {
  EXPECT_THROW(
      {
        try {
          operation();
        } catch (const RuntimeError& e) {
          EXPECT_EQ(e.code, code) << errorMessage(e.code);
          throw;
        }
      },
      RuntimeError);
}

// Ten lines of 6 bytes (blank, two digits, blank, CR, LF) and one of 9 make the 69 bytes the test
// counts.
constexpr char kHighDat[] =
    " 65 \r\n 66 \r\n 67 \r\n 68 \r\n 69 \r\n 70 \r\n 71 \r\n 72 \r\n 73 \r\n 74 \r\n 246.8 \r\n";

TEST_F(TextFiles, TenCodesAndAScoreWriteSixtyNineBytesAndReadBack) {
  openForOutput(*pc, "High.dat");
  for (int code = 65; code <= 74; ++code) writeLine(*pc, code);
  writeLine(*pc, 1234.0f / 5.0f);
  closeFile(*pc);
  const std::string bytes = folder.read("High.dat");
  EXPECT_EQ(bytes.size(), 69u);
  EXPECT_EQ(bytes, kHighDat);
  EXPECT_EQ(names(), (std::set<std::string>{"High.dat"}));

  openForInput(*pc, "High.dat");
  for (int code = 65; code <= 74; ++code) EXPECT_EQ(readNumber(*pc), code);
  // The 246.8 in the file is rounded to the nearest integer, not cut off.
  EXPECT_EQ(readNumber(*pc), 247);
  // The blank and line end after the last number do not count as one more empty item.
  expectError(ErrorCode::InputPastEndOfFile, [&] { readNumber(*pc); });
  closeFile(*pc);
}

TEST_F(TextFiles, SingleAndIntegerLinesEndWithABlankAndCrLf) {
  openForOutput(*pc, "out.dat");
  writeLine(*pc, 65);
  writeLine(*pc, 65.0f);
  writeLine(*pc, 0);
  // A negative number has its sign where others have a blank, and a fraction below 1 has no
  // leading zero.
  writeLine(*pc, -0.5f);
  closeFile(*pc);
  EXPECT_EQ(folder.read("out.dat"), " 65 \r\n 65 \r\n 0 \r\n-.5 \r\n");
}

TEST_F(TextFiles, ItemsEndAtCommaBlankOrCr) {
  struct Case {
    std::string bytes;
    std::vector<int> values;  // then the end of the file
  };
  // Blanks before a comma or line end belong to the item before them, while a comma directly
  // followed by another comma or a line end gives a 0. Exact halves go to the even neighbour:
  // 246.5 reads as 246 and 247.5 as 248. Text that is no number reads as far as it makes sense, so
  // "12abc" is 12 and "abc" is 0. -32768.5 is still in range because it rounds to -32768.
  const Case cases[] = {
      {"1,2", {1, 2}},
      {"1   2", {1, 2}},
      {" 65 \r\n 66 \r\n", {65, 66}},
      {"\r\n5\r\n", {0, 5}},  // an empty line is a 0 and is used up
      {"1,\r\n2", {1, 0, 2}},
      {"1,,2,", {1, 0, 2}},
      {"1 ,2", {1, 2}},
      {"1  \r\n\r\n2", {1, 0, 2}},
      {"1\r2", {1, 2}},
      {"1\n2\r\n3", {1, 3}},  // a LF stays in the item
      {"\t7,\n8", {7, 8}},
      {"5\x1A 6", {5}},  // Ctrl-Z ends the file
      {"\x1A", {}},
      {"   ", {}},
      {"", {}},
      {"246.5 247.5 -2.5 246.8 .5 1.5 -0", {246, 248, -2, 247, 0, 2, 0}},
      {"1E2,1.5D1,-2e+1,3d-1,12E,12E+,1e-400", {100, 15, -20, 0, 12, 12, 0}},
      {"abc,12abc,-,.,+7,0x10,1.2.3", {0, 12, 0, 0, 7, 0, 1}},
      {"32767,-32768,32767.4,-32768.5", {32767, -32768, 32767, -32768}},
      // Halves are decided on the digits, not on the nearest double.
      {"2.5000000000000001 -2.5000000000000001 32767.4999999999999999 3.4999999999999999", {3, -3, 32767, 3}},
      {"25E-1 35D-1 .25E1 250000000000000000000001E-23 0.5000000000000000000000", {2, 4, 2, 3, 0}},
      // Leading zeros and fractional digits of any number.
      {std::string(5000, '0') + "65 ." + std::string(5000, '0') + "65E5002 2.5" + std::string(5000, '0') + "1",
       {65, 65, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(readAll(c.bytes, static_cast<int>(c.values.size())), c.values);
    // Shows that the bytes held exactly the listed items and no more.
    expectError(ErrorCode::InputPastEndOfFile, [&] { readNumber(*pc); });
    closeFile(*pc);
  }
}

TEST_F(TextFiles, NumbersOutsideTheIntegerAreAnOverflow) {
  // The second item is 1 with 5000 zeros scaled by E-4995, which is 100000. The third is an exact
  // half despite its length and rounds to the even 32768, one too many.
  const std::string longItems[] = {std::string(5000, '9'), "1" + std::string(5000, '0') + "E-4995",
                                   "32767.5" + std::string(5000, '0')};
  for (const std::string& item :
       {std::string("40000"), std::string("32767.5"), std::string("-32769"), std::string("1E5"), std::string("1D999"),
        std::string("-1e999"), longItems[0], longItems[1], longItems[2]}) {
    // Only the start of the item is shown, as some have thousands of digits.
    SCOPED_TRACE(item.substr(0, 20));
    folder.write("in.dat", item);
    openForInput(*pc, "in.dat");
    expectError(ErrorCode::Overflow, [&] { readNumber(*pc); });
    // An overflow leaves the channel open, so it has to be closed before the next item's file.
    closeFile(*pc);
  }
}

TEST_F(TextFiles, LongNumbersTakeThirtyTwoBits) {
  folder.write("in.dat", "40000 2147483647 -2147483648 -2147483648.5 2147483647.5 1E10");
  openForInput(*pc, "in.dat");
  EXPECT_EQ(readLongNumber(*pc), 40000);
  EXPECT_EQ(readLongNumber(*pc), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int. The item after it,
  // -2147483648.5, is a half that rounds to the same even number.
  EXPECT_EQ(readLongNumber(*pc), -2147483647 - 1);
  EXPECT_EQ(readLongNumber(*pc), -2147483647 - 1);
  // 2147483647.5 rounds up to 2147483648, just past the range; 1E10 follows.
  expectError(ErrorCode::Overflow, [&] { readLongNumber(*pc); });
  expectError(ErrorCode::Overflow, [&] { readLongNumber(*pc); });
}

TEST_F(TextFiles, ChannelErrors) {
  folder.write("in.dat", "1");
  openForInput(*pc, "in.dat");
  expectError(ErrorCode::FileAlreadyOpen, [&] { openForInput(*pc, "in.dat"); });
  expectError(ErrorCode::FileAlreadyOpen, [&] { openForOutput(*pc, "out.dat"); });
  // The two wrong directions differ: writing to an input file is BadFileMode, while reading from
  // an output file, below, is InputPastEndOfFile.
  expectError(ErrorCode::BadFileMode, [&] { writeLine(*pc, 1); });
  EXPECT_EQ(readNumber(*pc), 1);  // the channel still reads
  closeFile(*pc);

  openForOutput(*pc, "out.dat");
  expectError(ErrorCode::InputPastEndOfFile, [&] { readNumber(*pc); });
  closeFile(*pc);
  EXPECT_EQ(folder.read("out.dat"), "");  // nothing written: an empty file
}

TEST_F(TextFiles, OpenForInputErrors) {
  folder.write("plain", "1");
  std::filesystem::create_directory(folder.path() / "folder");
  // A file missing from an existing folder is FileNotFound. A missing folder, or a plain file used
  // as one, is PathNotFound.
  const std::pair<const char*, ErrorCode> cases[] = {
      {"Levels.dat", ErrorCode::FileNotFound},         {"folder/Levels.dat", ErrorCode::FileNotFound},
      {"missing/Levels.dat", ErrorCode::PathNotFound}, {"plain/Levels.dat", ErrorCode::PathNotFound},
      {"folder", ErrorCode::PathFileAccessError},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    expectError(code, [&] { openForInput(*pc, name); });
    // A failed open must leave the channel closed, or the next case would meet FileAlreadyOpen.
    EXPECT_EQ(pc->file.mode, FileChannel::Mode::Closed);
  }
}

TEST_F(TextFiles, OutputCreatesOrEmptiesAndKeepsTheMode) {
  // umask can only be read by setting it, so the old value is put back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  openForOutput(*pc, "new.dat");
  closeFile(*pc);
  struct stat st;
  ASSERT_EQ(::stat("new.dat", &st), 0);
  // With a mask of 022, for example, a new file gets mode 0644.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(folder.read("new.dat"), "");

  folder.write("old.dat", kHighDat);
  ::chmod("old.dat", 0640);
  openForOutput(*pc, "old.dat");
  writeLine(*pc, 7);
  closeFile(*pc);
  EXPECT_EQ(folder.read("old.dat"), " 7 \r\n");
  ASSERT_EQ(::stat("old.dat", &st), 0);
  // A replaced file keeps its own mode instead of getting the one a new file would have.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names(), (std::set<std::string>{"new.dat", "old.dat"}));
}

TEST_F(TextFiles, OutputThroughALinkReplacesTheFileItNames) {
  folder.write("real.dat", kHighDat);
  std::filesystem::create_symlink("real.dat", folder.path() / "High.dat");
  openForOutput(*pc, "High.dat");
  writeLine(*pc, 1);
  closeFile(*pc);
  // Renaming over the link's own name would have turned it into a plain file and left real.dat
  // with its old contents.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "High.dat"));
  EXPECT_EQ(folder.read("real.dat"), " 1 \r\n");
}

TEST_F(TextFiles, OutputThatCannotBeginLeavesEverythingAsItWas) {
  folder.write("High.dat", kHighDat);
  ::chmod("High.dat", 0444);  // write-protected, even for root
  std::filesystem::create_directory(folder.path() / "folder");
  const std::pair<const char*, ErrorCode> cases[] = {
      {"High.dat", ErrorCode::PathFileAccessError},
      {"folder", ErrorCode::PathFileAccessError},
      {"missing/High.dat", ErrorCode::PathNotFound},
      {"High.dat/x", ErrorCode::PathNotFound},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    expectError(code, [&] { openForOutput(*pc, name); });
    EXPECT_EQ(pc->file.mode, FileChannel::Mode::Closed);
  }
  EXPECT_EQ(folder.read("High.dat"), kHighDat);
  EXPECT_EQ(names(), (std::set<std::string>{"High.dat", "folder"}));
}

TEST_F(TextFiles, AWriteThatFailsHalfWayLeavesTheOldFile) {
  folder.write("High.dat", kHighDat);
  struct Case {
    int lines;               // lines written before the close
    std::size_t limit;       // bytes the disk takes
    bool failsWhileWriting;  // the error comes from a write, not the close
  };
  // A few lines stay buffered until the close; many are written on the way.
  for (const Case c : {Case{11, 20, false}, Case{11, 0, false}, Case{2000, 5000, true}}) {
    SCOPED_TRACE(c.lines);
    files.setWriteLimit(c.limit);
    openForOutput(*pc, "High.dat");
    expectError(ErrorCode::PathFileAccessError, [&] {
      for (int i = 0; i < c.lines; ++i) writeLine(*pc, 1234.0f);
      // Reached only when every write succeeded, which the last case must not allow.
      EXPECT_FALSE(c.failsWhileWriting);
      closeFile(*pc);
    });
    // The same files object serves all cases, so the limit is lifted again.
    files.setWriteLimit(std::nullopt);
    EXPECT_EQ(pc->file.mode, FileChannel::Mode::Closed);
    EXPECT_EQ(folder.read("High.dat"), kHighDat);
    EXPECT_EQ(names(), (std::set<std::string>{"High.dat"}));
  }
}

TEST_F(TextFiles, AFailedReplaceLeavesTheTargetAndNoTemporary) {
  openForOutput(*pc, "High.dat");
  writeLine(*pc, 65);
  // Something else takes the name meanwhile, as a folder rename cannot replace.
  std::filesystem::create_directory(folder.path() / "High.dat");
  folder.write("High.dat/keep", "x");
  // The output takes its final name only on closing, so this is where the clash shows up.
  expectError(ErrorCode::PathFileAccessError, [&] { closeFile(*pc); });
  EXPECT_EQ(folder.read("High.dat/keep"), "x");
  EXPECT_EQ(names(), (std::set<std::string>{"High.dat"}));
}

TEST_F(TextFiles, OutputClosedAfterAnErrorIsDiscarded) {
  folder.write("High.dat", kHighDat);
  openForOutput(*pc, "High.dat");
  writeLine(*pc, 65);
  // The line written above is dropped; the old file was never touched.
  closeFileAfterError(*pc);
  EXPECT_EQ(folder.read("High.dat"), kHighDat);
  EXPECT_EQ(names(), (std::set<std::string>{"High.dat"}));
  openForInput(*pc, "High.dat");  // the channel is free again
  EXPECT_EQ(readNumber(*pc), 65);
}

}  // namespace
}  // namespace tmz::test
