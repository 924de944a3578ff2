// SPDX-License-Identifier: GPL-3.0-or-later
// The best result: "High.dat", the HIGH SCORES screen and the name entry
// at the end of a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "game/game.h"
#include "host/posix_files.h"
#include "presentation/text_files.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

// "High.dat" as the game writes it: a name of ten characters and the
// stored number's text, one number per line.
std::string highFile(std::string_view name, std::string_view stored) {
  // 'A' becomes " 65 " and a line end. The cast keeps characters above 127 from turning into
  // negative numbers. `stored` is a fifth of the score: 20 stands for 100 points.
  std::string bytes;
  for (char c : name) bytes += " " + std::to_string(static_cast<unsigned char>(c)) + " \r\n";
  return bytes + " " + std::string(stored) + " \r\n";
}

// A rectangle outline from (x0, y0) to (x1, y1) whose corner pixels are cut
// off by one diagonal step.
void expectCutFrame(const Picture& p, int x0, int y0, int x1, int y1, int color) {
  // The sides stop one pixel short of the corners: for (91, 33) to (203, 54) the top runs from x
  // 92 to 202 and the left side from y 34 to 53. The corners themselves must have some other
  // color.
  for (int x = x0 + 1; x < x1; ++x) {
    EXPECT_EQ(pixelAt(p, x, y0), color) << x << "," << y0;
    EXPECT_EQ(pixelAt(p, x, y1), color) << x << "," << y1;
  }
  for (int y = y0 + 1; y < y1; ++y) {
    EXPECT_EQ(pixelAt(p, x0, y), color) << x0 << "," << y;
    EXPECT_EQ(pixelAt(p, x1, y), color) << x1 << "," << y;
  }
  for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}})
    EXPECT_NE(pixelAt(p, x, y), color) << x << "," << y;
}

// The "High.dat" the game ships with (the one in a build's game folder may
// hold the scores of games played since).
std::string shippedFile() {
  std::ifstream in(std::filesystem::path(TMZ_SOURCE_DIR) / "data" / "High.dat", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void putShippedFile(const GameFolder& folder) { folder.write("High.dat", shippedFile()); }

// From the title, two steps down reach HIGH SCORES and Enter opens it. The picture is kept under
// "scores", the key the tests use in run.screens.
const std::string kOpenHighScores = "key down down enter\nwait 100\nscreen scores\n";

// A whole text row of 40 columns, so a comparison with a padded text also proves that nothing else
// stands on that row.
std::string row(const Picture& p, int r) { return textAt(p, r, 1, 40); }
std::string padded(std::string_view text, std::size_t length) {
  std::string s(text);
  s.resize(length, ' ');
  return s;
}

TEST(HighScores, ShowTheStoredResultInADoubleFrame) {
  GameFolder folder;
  folder.write("High.dat", highFile("ABCD      ", "246.8"));
  GameRun run = runGame(folder, kOpenHighScores + "key space\nwait 100\nscreen title\n");
  ASSERT_EQ(run.status, 0);
  const Picture& p = run.screens.at("scores");
  EXPECT_EQ(textAt(p, 6, 13, 13), " HIGH SCORES ");
  EXPECT_EQ(textCellColor(p, 6, 14), 39);
  // The name ends at column 23 without its trailing blanks: ABCD fills columns 20 to 23, and a
  // full TAMAZKAZE! fills 14 to 23.
  EXPECT_EQ(row(p, 10), padded("                   ABCD", 40));
  for (int c = 20; c <= 23; ++c) EXPECT_EQ(textCellColor(p, 10, c), 52);
  // The stored number is rounded before it is multiplied by five: 246.8 becomes 247 and shows as
  // 1235, while 246.4 becomes 246 and shows as 1230.
  EXPECT_EQ(row(p, 12), padded("                1235", 40));
  EXPECT_EQ(textCellColor(p, 12, 17), 52);
  // Inner outline in 69, outer in 64, both with cut corners.
  expectCutFrame(p, 91, 33, 203, 54, 69);
  expectCutFrame(p, 90, 32, 204, 55, 64);
  EXPECT_EQ(pixelAt(p, 120, 45), 0);
  // A key goes back to a cleared title with HIGH SCORES still highlighted.
  const Picture& title = run.screens.at("title");
  EXPECT_EQ(textCellColor(title, 16, 14), 39);
  EXPECT_EQ(row(title, 10), padded("                START", 40));
  // Row 12 held the score a moment ago, so blanks here show that the screen was cleared and not
  // just drawn over.
  EXPECT_EQ(row(title, 12), std::string(40, ' '));
}

// A single Enter does two things: it ends the screen's wait, and the menu, with HIGH SCORES still
// highlighted, then takes it as a choice. The name on row 10 tells the reopened screen from the
// title, which has START there.
TEST(HighScores, EnterThatClosesTheScreenOpensItAgainFromTheMenu) {
  GameFolder folder;
  folder.write("High.dat", highFile("ABCD      ", "246.8"));
  GameRun run = runGame(folder, kOpenHighScores + "key enter\nwait 100\nscreen again\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(row(run.screens.at("again"), 10), padded("                   ABCD", 40));
}

TEST(HighScores, FileFormsThatLoad) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file at all
    std::string nameRow;
    std::string scoreRow;
  };
  // A record is eleven numbers, ten character codes and the score. Commas, blanks and line ends
  // all separate them, and what follows the eleventh is ignored, be it more lines or an
  // end-of-file byte.
  const Case cases[] = {
      {"ten blanks and 0", highFile("          ", "0"), "", "                0"},
      {"a full name", highFile("TAMAZKAZE!", "246.4"), "             TAMAZKAZE!", "                1230"},
      {"one line", " 65, 66  67,68 32 32 32 32,32 32 246.8\r\n", "                   ABCD", "                1235"},
      {"extra lines", highFile("ABCD      ", "246.8") + "junk\r\n 7 \r\n", "                   ABCD",
       "                1235"},
      {"an end-of-file byte after the items", highFile("ABCD      ", "246.8") + "\x1a" + "junk",
       "                   ABCD", "                1235"},
      // Scores above 16 bits are held in 32.
      {"a score of 40000", highFile("ABCD      ", "8000"), "                   ABCD", "                40000"},
      {"a score of 5 000 zeros and 65", highFile("ABCD      ", std::string(5000, '0') + "65"),
       "                   ABCD", "                325"},
      {"no file", "", "", "                0"},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    if (!c.file.empty()) folder.write("High.dat", c.file);
    GameRun run = runGame(folder, kOpenHighScores);
    ASSERT_EQ(run.status, 0) << c.what;
    const Picture& p = run.screens.at("scores");
    EXPECT_EQ(row(p, 10), padded(c.nameRow, 40)) << c.what;
    EXPECT_EQ(row(p, 12), padded(c.scoreRow, 40)) << c.what;
    EXPECT_EQ(folder.read("High.dat"), c.file) << c.what << ": loading changes nothing";
    // The content check above compares with an empty text when there is no file; this one makes
    // sure that loading did not create an empty file.
    EXPECT_EQ(std::filesystem::exists(folder.path() / "High.dat"), !c.file.empty()) << c.what;
  }
}

TEST(HighScores, MalformedFilesEndTheGameWithTheirError) {
  struct Case {
    std::string file;
    const char* message;
  };
  // Ten numbers leave the score missing, and a file that exists but is empty fails too, unlike no
  // file at all. The code 40000 does not fit 16 signed bits; 300 fits but is no character code.
  // The score 500,000,000 fits 32 signed bits, but five times it, 2,500,000,000, does not;
  // 3,000,000,000 is already too large as read.
  const Case cases[] = {
      {" 65 \r\n 66 \r\n 67 \r\n 68 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n", "Input past end of file"},
      {"", "Input past end of file"},
      {highFile("ABCD      ", "246.8").replace(0, 3, "40000"), "Overflow"},
      {highFile("ABCD      ", "246.8").replace(0, 3, "300"), "Illegal function call"},
      {highFile("ABCD      ", "500000000"), "Overflow"},
      {highFile("ABCD      ", "3000000000"), "Overflow"},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    folder.write("High.dat", c.file);
    GameRun run = runGame(folder, "key down down enter\nwait 500\nscreen report\n");
    EXPECT_EQ(run.status, 255) << c.message;
    // Just the start of the row is compared, so the report may go on after the message.
    EXPECT_EQ(row(run.screens.at("report"), 2).substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(folder.read("High.dat"), c.file);
  }
}

// The end of a game with `score`, and the keys of `script`.
GameRun endGame(const GameFolder& folder, float score, std::string_view script,
                const std::function<void(Game&)>& more = {}, Files* files = nullptr) {
  RunSetup setup;
  setup.start = Entry::HighScoreEntry;
  // The run begins at the name entry, and this hook sets the score right before it. `more` comes
  // after the score, so a test can still change the state the entry begins with. The hook refers
  // to endGame's arguments, which outlive the run inside it.
  setup.beforeEntry = [&](Entry entry, Game& game) {
    if (entry != Entry::HighScoreEntry) return;
    game.session.score = score;
    if (more) more(game);
  };
  setup.files = files;
  return runGame(folder, script, setup);
}

TEST(HighScoreEntry, AScoreAsHighAsTheStoredOneQualifies) {
  struct Case {
    std::string stored;  // empty: no file
    float score;
    bool qualifies;
  };
  // The score is compared with the record as shown, not with the stored number times five: 246.8
  // counts as 1235, so 1234 misses although 1234 / 5 is exactly 246.8. A missing file counts as a
  // record of 0, which a score of 0 equals.
  const Case cases[] = {
      {"246.8", 1235, true}, {"246.8", 1234, false}, {"246.8", 5000, true},
      {"8000", 40000, true}, {"8000", 39999, false}, {"", 0, true},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    const std::string before = c.stored.empty() ? "" : highFile("ABCD      ", c.stored);
    if (!before.empty()) folder.write("High.dat", before);
    // For a qualifying score, Enter ends the name at once.
    const std::string script = std::string("wait 100\nscreen first\n") + (c.qualifies ? "key enter\nwait 100\n" : "");
    GameRun run = endGame(folder, c.score, script);
    ASSERT_EQ(run.status, 0);
    const Picture& first = run.screens.at("first");
    if (c.qualifies) {
      EXPECT_EQ(textAt(first, 5, 11, 16), " You made it to ") << c.score;
      EXPECT_EQ(textAt(first, 6, 11, 17), " the high scores ");
      EXPECT_EQ(row(first, 12), padded("          Name:", 40));
      EXPECT_EQ(textCellColor(first, 5, 12), 41);
      EXPECT_EQ(textCellColor(first, 12, 11), 41);
      expectCutFrame(first, 78, 27, 216, 53, 44);
      expectCutFrame(first, 77, 26, 217, 54, 42);
      // Enter with nothing typed saves ten blanks with the new score.
      EXPECT_EQ(folder.read("High.dat"), highFile("          ", numberText(c.score / 5).substr(1))) << c.score;
    } else {
      EXPECT_EQ(textAt(first, 6, 13, 13), " HIGH SCORES ") << c.score;
      // A score that does not qualify must not touch the file, nor create one.
      EXPECT_EQ(folder.read("High.dat"), before) << c.score;
    }
  }
}

TEST(HighScoreEntry, SavedFileIsByteForByteTheFormat) {
  GameFolder folder;
  putShippedFile(folder);
  // 1234 points are stored as 246.8, yet the screen afterwards shows 1235, because the stored
  // number is rounded to 247 before it is multiplied by five.
  GameRun run = endGame(folder, 1234, "type ABCD\nkey enter\nwait 100\nscreen scores\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(folder.read("High.dat"),
            " 65 \r\n 66 \r\n 67 \r\n 68 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 32 \r\n 246.8 \r\n");
  // The HIGH SCORES screen follows and shows what the file now holds.
  const Picture& p = run.screens.at("scores");
  EXPECT_EQ(row(p, 10), padded("                   ABCD", 40));
  EXPECT_EQ(row(p, 12), padded("                1235", 40));
}

// Tests that start from this file rely on its record of 0, which even the 100 points they use can
// beat.
TEST(HighScoreEntry, ShippedFileIsTenBlanksAndZero) { EXPECT_EQ(shippedFile(), highFile("          ", "0")); }

TEST(HighScoreEntry, TypingTheName) {
  struct Case {
    const char* script;
    std::string saved;
  };
  // Typing stops at ten characters, so of "abcdefghijkl" the last two are dropped and one
  // backspace removes the j. Backspace on an empty name does nothing. Escape and tab are taken as
  // characters. An arrow typed after nine characters makes eleven, of which the file gets ten,
  // ending in the NUL.
  const Case cases[] = {
      {"key enter\n", "          "},
      {"type ab\nkey backspace\ntype c\nkey enter\n", "ac        "},
      {"type abcdefghijkl\nkey backspace\nkey enter\n", "abcdefghi "},
      {"type abcdefghijkl\nkey enter\n", "abcdefghij"},
      {"key backspace backspace\ntype x\nkey enter\n", "x         "},
      // Extended keys go in whole: NUL and the scan code.
      {"type abcdefghi\nkey up\nkey enter\n", std::string("abcdefghi") + '\0'},
      {"type a\nkey f1 space\nkey enter\n", std::string("a") + '\0' + ";       "},
      {"type Name 1\nkey esc tab\nkey enter\n", "Name 1\x1b\t  "},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    putShippedFile(folder);
    GameRun run = endGame(folder, 100, c.script);
    ASSERT_EQ(run.status, 0) << c.script;
    // 100 points are stored as 100 / 5 = 20, and names shorter than ten are filled up with blanks.
    EXPECT_EQ(folder.read("High.dat"), highFile(c.saved, "20")) << c.script;
  }
}

TEST(HighScoreEntry, BackspaceFromElevenCharactersBlanksOnlyTen) {
  GameFolder folder;
  putShippedFile(folder);
  GameRun run =
      endGame(folder, 100, "type abcdefghi\nkey up\nwait 100\nscreen eleven\nkey backspace\nwait 100\nscreen ten\n");
  // Columns 17 to 25 hold the nine letters, 26 the NUL, which shows as a blank, and 27 the H of
  // the arrow's scan code.
  EXPECT_EQ(textAt(run.screens.at("eleven"), 12, 17, 12), "abcdefghi H ");
  // The name is now ten long, but the redraw covers columns 17 to 26, so the H in column 27 stays
  // on the screen though it is no longer part of the name.
  EXPECT_EQ(textAt(run.screens.at("ten"), 12, 17, 12), "abcdefghi H ");
  EXPECT_EQ(textCellColor(run.screens.at("ten"), 12, 27), 41);
  GameFolder other;
  putShippedFile(other);
  // Three backspaces take eleven characters down to eight; the H outside the ten columns is still
  // there.
  GameRun back = endGame(other, 100, "type abcdefghi\nkey up backspace backspace backspace\nwait 100\nscreen nine\n");
  EXPECT_EQ(textAt(back.screens.at("nine"), 12, 17, 12), "abcdefgh  H ");
}

TEST(HighScoreEntry, KeysAlreadyBufferedAreTheFirstOfTheName) {
  GameFolder folder;
  putShippedFile(folder);
  // The keys are put into the buffer before the entry begins and the script types none, so the
  // saved name can come from nowhere else: q, then Enter, with z left over.
  GameRun run = endGame(folder, 100, "wait 100\nscreen scores\n", [](Game& game) {
    bufferKey(game, 'q', 16);
    bufferKey(game, 13, 28);
    bufferKey(game, 'z', 44);
  });
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(folder.read("High.dat"), highFile("q         ", "20"));
  // The key after the Enter is left for the HIGH SCORES screen's wait,
  // which needs a new key; the screen stays up.
  EXPECT_EQ(row(run.screens.at("scores"), 10), padded("                      q", 40));
}

TEST(HighScoreEntry, AScoreOf40000IsSavedAndShown) {
  GameFolder folder;
  putShippedFile(folder);
  GameRun run = endGame(folder, 40000, "type BIG\nkey enter\nwait 100\nscreen scores\n");
  ASSERT_EQ(run.status, 0);
  // 40000 / 5 = 8000, and reading it back must give 40000 again, a value above what 16 signed bits
  // hold.
  EXPECT_EQ(folder.read("High.dat"), highFile("BIG       ", "8000"));
  EXPECT_EQ(row(run.screens.at("scores"), 12), padded("                40000", 40));
}

TEST(HighScoreEntry, AMissingFileLoadsEmptyAndIsCreatedByTheSave) {
  GameFolder folder;
  // With no file the record is 0, so a game without a single point still qualifies and reaches the
  // name entry.
  GameRun run = endGame(folder, 0, "type Al\nkey enter\nwait 100\nscreen scores\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(folder.read("High.dat"), highFile("Al        ", "0"));
  EXPECT_EQ(row(run.screens.at("scores"), 10), padded("                     Al", 40));
}

TEST(HighScoreEntry, AWriteProtectedFileStaysAsItIs) {
  GameFolder folder;
  const std::string before = highFile("ABCD      ", "2");
  folder.write("High.dat", before);
  // Write permission alone is removed: the record still loads and the name can be typed, so the
  // error comes from the save.
  std::filesystem::permissions(
      folder.path() / "High.dat",
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove);
  GameRun run = endGame(folder, 100, "type Zed\nkey enter\nwait 500\nscreen report\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(screenText(run.screens.at("report")).find("Path/File access error"), std::string::npos);
  EXPECT_EQ(folder.read("High.dat"), before);
}

TEST(HighScoreEntry, AWriteThatFailsHalfWayLeavesTheOldFile) {
  GameFolder folder;
  const std::string before = highFile("ABCD      ", "2");
  folder.write("High.dat", before);
  // The disk fills up after four of the eleven lines.
  PosixFiles files;
  files.setWriteLimit(24);
  GameRun run = endGame(folder, 100, "type Zed\nkey enter\nwait 500\n", {}, &files);
  EXPECT_EQ(run.status, 255);
  // The old record must survive whole, so a save may not write into "High.dat" until the new bytes
  // are known to be complete.
  EXPECT_EQ(folder.read("High.dat"), before);
  // Nothing half-written is left beside it, only the (empty) lock of its saves.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.insert(entry.path().filename().string());
  // Comparing the full set of names makes any leftover partial file fail the test, whatever it is
  // called.
  EXPECT_EQ(names, (std::set<std::string>{"High.dat", "High.dat.lock"}));
}

// Files on the disk where another game of the player's saves into
// "High.dat" between this game's load of the record and its save: at the
// first use of the file after the first read.
class FilesWithAnotherSave final : public Files {
 public:
  // Takes the full bytes the other game will leave in "High.dat"; they need not be a valid record.
  explicit FilesWithAnotherSave(std::string otherRecord) : other_(std::move(otherRecord)) {}

  bool isMissing(const std::string& name) override {
    saveInBetween(name);
    return disk_.isMissing(name);
  }
  std::unique_ptr<FileReader> openForReading(const std::string& name) override {
    // This comes before read_ is set, so the first opening still loads the old record and the
    // other save waits for the next use. In the opposite order the game would load the other
    // record at once and there would be no conflict to test.
    saveInBetween(name);
    if (name == "High.dat") read_ = true;
    return disk_.openForReading(name);
  }
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override {
    saveInBetween(name);
    return disk_.openForReplacing(name);
  }
  std::unique_ptr<FileLock> lockForSaving(const std::string& name) override {
    // The other save lands before the lock is taken, as from a game that finished its own save
    // just earlier.
    saveInBetween(name);
    return disk_.lockForSaving(name);
  }

 private:
  void saveInBetween(const std::string& name) {
    // Other files, uses before the first read and uses after the one save all pass through without
    // effect.
    if (name != "High.dat" || !read_ || saved_) return;
    saved_ = true;
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the disk_ call that follows. The path is relative and so depends on the game folder being
    // the current one.
    std::ofstream("High.dat", std::ios::binary) << other_;
  }

  PosixFiles disk_;
  std::string other_;
  bool read_ = false;
  bool saved_ = false;
};

TEST(HighScoreEntry, ABetterRecordSavedMeanwhileByAnotherGameIsKept) {
  struct Case {
    std::string other;  // what the other game saved meanwhile
    bool kept;          // whether it stays, over this game's 100 points
    std::string shown;  // the score on the HIGH SCORES screen that follows
  };
  // This game's 100 points are stored as 20. A stored 100 means 500 points and stays; an equal 20
  // gives way, just as an equal score qualifies; 10 is lower. Text that is no record counts as
  // nothing to protect and is replaced without an error.
  const Case cases[] = {
      {highFile("BETTER    ", "100"), true, " 500"},
      {highFile("AS GOOD   ", "20"), false, " 100"},
      {highFile("WORSE     ", "10"), false, " 100"},
      {"not a record", false, " 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    GameFolder folder;
    // The record starts at 0 so that the 100 points qualify on the first load, before the other
    // game's save changes the file.
    folder.write("High.dat", highFile("          ", "0"));
    FilesWithAnotherSave files(c.other);
    GameRun run = endGame(folder, 100, "type Zed\nkey enter\nwait 100\nscreen scores\n", {}, &files);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(folder.read("High.dat"), c.kept ? c.other : highFile("Zed       ", "20"));
    // The score's digits begin at column 17, so four columns from 16 hold a blank and three
    // digits.
    EXPECT_EQ(textAt(run.screens.at("scores"), 12, 16, 4), c.shown);
  }
}

}  // namespace
}  // namespace tmz::test
