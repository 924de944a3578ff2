// SPDX-License-Identifier: GPL-3.0-or-later
// Which real files the game's names mean: a game folder's own, or the
// installed files and the player's own "High.dat"; and what a player is told
// when one of them fails.
#include "host/file_locations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/posix_files.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

namespace fs = std::filesystem;

// Makes missing parent folders first. The stream is a temporary, so it is closed and its bytes are
// written out by the end of the statement, before a test looks at the file.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the real file directly, past the Files under test, to check what is on the disk. A file
// that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads by the game's name through `files`. The small block makes longer files take several reads;
// a read of 0 bytes ends the loop.
std::string readAll(Files& files, const std::string& name) {
  const std::unique_ptr<FileReader> reader = files.openForReading(name);
  std::string bytes;
  char block[64];
  while (const std::size_t n = reader->read(block)) bytes.append(block, n);
  return bytes;
}

// Saves in the order the interface asks for: open, write, then commit while the writer is still
// alive.
void replaceWith(Files& files, const std::string& name, const std::string& bytes) {
  const std::unique_ptr<FileWriter> writer = files.openForReplacing(name);
  writer->write(bytes);
  writer->commit();
}

// The mask drops the file type and keeps the permission bits: a private folder's 040700 becomes
// 0700. If stat fails, the zeroed struct gives 0 besides the reported failure.
unsigned modeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// An installed game in a fresh folder: bin/, share/games/tamazkaze/ with the
// shipped files, and a home folder whose data folder is not made yet.
struct InstalledGame {
  InstalledGame() {
    writeFile(installed / "Levels.dat", "levels");
    writeFile(installed / kShippedPlayerFileName, "shipped record");
    fs::create_directories(home);
    // The mode is set outright, whatever the umask, so that a later check for 0700 shows that the
    // home folder was left alone.
    fs::permissions(home, fs::perms::owner_all);
    // No folder is given and bin/ has no Levels.dat, so this picks the installed files and the
    // player's folder.
    locations = chooseFileLocations(folders(), {});
  }
  // In order: the program's folder, the installed one and the player's. The player's folder is
  // only named here; tests rely on it not existing yet.
  DataFolders folders() const { return {folder.path() / "bin", installed, home / ".local" / "share" / "tamazkaze"}; }

  // Must stay above `installed` and `home`: members are initialized in the order of their
  // declaration, and both paths are built from this one.
  GameFolder folder;
  fs::path installed = folder.path() / "share" / "games" / "tamazkaze";
  fs::path home = folder.path() / "home";
  FileLocations locations;
  PosixFiles disk;
};

TEST(FileLocations, AGameFolderIsTheGivenOneOrTheProgramsWhenItHoldsTheLevels) {
  InstalledGame game;
  const fs::path given = game.folder.path() / "mine";
  // The given folder is taken although it does not exist and so holds no levels; that condition
  // applies to the program's folder alone.
  EXPECT_EQ(chooseFileLocations(game.folders(), given).gameFolder, given);
  // An empty gameFolder means that the installed files are used.
  EXPECT_EQ(chooseFileLocations(game.folders(), {}).gameFolder, fs::path()) << "no Levels.dat beside the program";
  EXPECT_EQ(chooseFileLocations(game.folders(), {}).installedFolder, game.installed);

  // Adding this one file makes the program's folder a game folder.
  writeFile(game.folder.path() / "bin" / "Levels.dat", "levels");
  const FileLocations own = chooseFileLocations(game.folders(), {});
  EXPECT_EQ(own.gameFolder, game.folder.path() / "bin");
  EXPECT_EQ(realPath(own, "Levels.dat"), game.folder.path() / "bin" / "Levels.dat");
  // The record belongs beside the levels even though there is no such file yet.
  EXPECT_EQ(realPath(own, "High.dat"), game.folder.path() / "bin" / "High.dat");
}

TEST(FileLocations, AGameFolderKeepsItsOwnScores) {
  InstalledGame game;
  const fs::path mine = game.folder.path() / "mine";
  writeFile(mine / "Levels.dat", "my levels");
  LocatedFiles files(chooseFileLocations(game.folders(), mine), game.disk);
  EXPECT_TRUE(files.isMissing("High.dat")) << "a game folder's missing record is not the shipped one";
  // In a game folder the first save makes the record right there.
  replaceWith(files, "High.dat", "my record");
  EXPECT_EQ(readFile(mine / "High.dat"), "my record");
  EXPECT_EQ(readAll(files, "Levels.dat"), "my levels");
  EXPECT_FALSE(fs::exists(game.home / ".local")) << "nothing goes to the player's folder";
}

TEST(FileLocations, ThePlayersRecordIsMadeFromTheShippedOneWhenFirstNeeded) {
  InstalledGame game;
  // The real disk lies beneath, so the test can check each step in the file system itself.
  LocatedFiles files(game.locations, game.disk);
  const fs::path own = game.home / ".local" / "share" / "tamazkaze" / "High.dat";

  EXPECT_EQ(readAll(files, "Levels.dat"), "levels");
  EXPECT_FALSE(files.isMissing("High.dat"));
  EXPECT_FALSE(fs::exists(own)) << "asking changes nothing";

  // The first read copies the shipped record to the player's folder and makes the folders on the
  // way; the question above did neither.
  EXPECT_EQ(readAll(files, "High.dat"), "shipped record");
  EXPECT_EQ(readFile(own), "shipped record");
  // Every folder made is the player's alone; the home folder is left as it was.
  EXPECT_EQ(modeOf(game.home / ".local"), 0700u);
  EXPECT_EQ(modeOf(game.home / ".local" / "share"), 0700u);
  EXPECT_EQ(modeOf(own.parent_path()), 0700u);
  EXPECT_EQ(modeOf(game.home), 0700u);

  // From here on the player's copy is the one read and replaced.
  replaceWith(files, "High.dat", "a new best");
  EXPECT_EQ(readAll(files, "High.dat"), "a new best");
  EXPECT_EQ(readFile(game.installed / kShippedPlayerFileName), "shipped record") << "the installed files are only read";
}

TEST(FileLocations, ASaveMakesThePlayersFolderToo) {
  InstalledGame game;
  LocatedFiles files(game.locations, game.disk);
  // Nothing was read before, so the save cannot count on folders made by a first read.
  replaceWith(files, "High.dat", "first best");
  EXPECT_EQ(readFile(game.home / ".local" / "share" / "tamazkaze" / "High.dat"), "first best");
}

TEST(FileLocations, WithoutAShippedRecordThePlayersIsMissing) {
  InstalledGame game;
  fs::remove(game.installed / kShippedPlayerFileName);
  LocatedFiles files(game.locations, game.disk);
  // High.dat is missing only when neither the player's record nor a shipped one is there.
  EXPECT_TRUE(files.isMissing("High.dat"));
}

TEST(FileLocations, AFolderThatCannotBeMadeIsNamed) {
  struct Case {
    const char* what;
    // Damages the fresh installation before LocatedFiles is built on it.
    std::function<void(InstalledGame&)> spoil;
    FileFailure::Kind kind;
    std::string path;    // in the fresh folder
    std::string reason;  // part of it
  };
  const Case cases[] = {
      {"no home folder known", [](InstalledGame& g) { g.locations.playerFolder.clear(); },
       FileFailure::Kind::FolderMissing, "High.dat", "HOME"},
      {"a file where a folder should be", [](InstalledGame& g) { writeFile(g.home / ".local", "x"); },
       FileFailure::Kind::FolderMissing, "home/.local", "Not a directory"},
  };
  for (const Case& c : cases) {
    InstalledGame game;
    c.spoil(game);
    LocatedFiles files(game.locations, game.disk);
    // Reading has to fail as well, because the first read makes the player's record and needs its
    // folder.
    for (const bool reading : {true, false}) {
      try {
        if (reading) {
          files.openForReading("High.dat");
        } else {
          files.openForReplacing("High.dat");
        }
        // Reached only if the call did not throw.
        ADD_FAILURE() << c.what << ": no failure";
      } catch (const FileFailure& failure) {
        EXPECT_EQ(failure.kind, c.kind) << c.what;
        // With no player folder there is no real path to name, so the failure carries the game's
        // own name for the file. Otherwise it names the exact folder that could not be made, here
        // home/.local and not the deeper folder that was wanted.
        const std::string expected = c.path == "High.dat" ? c.path : (game.folder.path() / c.path).string();
        EXPECT_EQ(failure.path, expected) << c.what;
        EXPECT_NE(failure.reason.find(c.reason), std::string::npos) << c.what << ": " << failure.reason;
      }
    }
  }
}

// A disk on which no new file can be made under `folder`, as in a
// read-only home (which root, who runs the tests in CI, would still write).
class ReadOnlyBelow final : public Files {
 public:
  // Keeps a reference, so the disk must outlive this object.
  ReadOnlyBelow(Files& disk, fs::path folder) : disk_(disk), folder_(std::move(folder)) {}
  bool isMissing(const std::string& name) override { return disk_.isMissing(name); }
  std::unique_ptr<FileReader> openForReading(const std::string& name) override { return disk_.openForReading(name); }
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override {
    // LocatedFiles passes on real paths, which is why `name` can be compared with the folder. Only
    // opening for replacing is refused; reading and isMissing go through to the disk.
    if (name.starts_with(folder_.string()))
      throw FileFailure{FileFailure::Kind::NoAccess, name, "Read-only file system"};
    return disk_.openForReplacing(name);
  }

 private:
  Files& disk_;
  fs::path folder_;
};

TEST(FileLocations, ARecordThatCannotBeMadeIsKeptInMemoryAndSaysWhyOnce) {
  InstalledGame game;
  ReadOnlyBelow disk(game.disk, game.home);
  LocatedFiles files(game.locations, disk);
  testing::internal::CaptureStderr();
  // The copy cannot be made, yet the read still delivers the shipped record.
  EXPECT_EQ(readAll(files, "High.dat"), "shipped record");
  replaceWith(files, "High.dat", "a new best");
  EXPECT_EQ(readAll(files, "High.dat"), "a new best") << "the record lasts for the run";
  replaceWith(files, "High.dat", "a better one");
  EXPECT_EQ(readAll(files, "High.dat"), "a better one");
  const std::string error = testing::internal::GetCapturedStderr();
  const fs::path own = game.home / ".local" / "share" / "tamazkaze" / "High.dat";
  // The whole text is compared, which shows that one message served for the first read and both
  // saves.
  EXPECT_EQ(error, "tamazkaze: the best result is not kept: cannot write " + own.string() +
                       " (Read-only file system); it lasts until the game ends\n");
  // The same notice can be asked for afterwards, here without the program's name in front.
  EXPECT_EQ(files.recordNotKept().find("the best result is not kept"), 0u) << files.recordNotKept();
  EXPECT_FALSE(fs::exists(own));
  EXPECT_EQ(readFile(game.installed / kShippedPlayerFileName), "shipped record");
}

TEST(FileLocations, ARecordThatIsThereAndCannotBeWrittenIsTheGamesError) {
  InstalledGame game;
  const fs::path own = game.home / ".local" / "share" / "tamazkaze" / "High.dat";
  // This existing record is what sets the case apart from the one above: the game does not fall
  // back to memory but passes the failure on.
  writeFile(own, "my record");
  ReadOnlyBelow disk(game.disk, game.home);
  LocatedFiles files(game.locations, disk);
  EXPECT_EQ(readAll(files, "High.dat"), "my record");
  EXPECT_THROW(files.openForReplacing("High.dat"), FileFailure);
  EXPECT_TRUE(files.recordNotKept().empty());
}

TEST(FileLocations, PrintedPathsShowTheFilesInUse) {
  InstalledGame game;
  const std::string text = describeFileLocations(game.locations, game.disk);
  const fs::path own = game.home / ".local" / "share" / "tamazkaze";
  EXPECT_NE(text.find("data folder:      " + game.installed.string() + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("player folder:    " + own.string() + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Levels.dat:       " + (game.installed / "Levels.dat").string() + "\n"), std::string::npos)
      << text;
  // The player's path is printed even before the file exists, with a note that says so.
  EXPECT_NE(text.find("High.dat:         " + (own / "High.dat").string() + " (not there yet"), std::string::npos)
      << text;
}

TEST(FileLocations, AMissingLevelFileShowsTheReportAndNamesThePathOnStandardError) {
  InstalledGame game;
  fs::remove(game.installed / "Levels.dat");
  LocatedFiles files(game.locations, game.disk);
  testing::internal::CaptureStderr();
  RunSetup setup;
  // Starts where the levels are read, without going through the title and the menu.
  setup.start = Entry::StartLevel;
  // The run uses these files by pointer, so they must live until it ends.
  setup.files = &files;
  const GameRun run = runGame(game.folder, "wait 1000\nscreen report\nkey enter\n", setup);
  const std::string error = testing::internal::GetCapturedStderr();
  // The status runEntries returns after a run-time error.
  EXPECT_EQ(run.status, 255);
  const std::string screen = screenText(run.screens.at("report"));
  // A row has 40 columns, and the message up to "at add" fills them exactly; the rest of "address"
  // falls outside the row. Standard error has the message in one piece.
  EXPECT_NE(screen.find("File not found in module TAMAZKAZ at add"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Levels.dat"), std::string::npos) << "the screen shows the report alone";
  EXPECT_TRUE(error.starts_with("tamazkaze: File not found in module TAMAZKAZ at address ")) << error;
  EXPECT_TRUE(error.ends_with(" (" + (game.installed / "Levels.dat").string() + ": No such file or directory)\n"))
      << error;
}

TEST(FileLocations, AFailedSaveNamesTheFileAndTheReasonOnStandardError) {
  InstalledGame game;
  const fs::path own = game.home / ".local" / "share" / "tamazkaze" / "High.dat";
  // With a record already in place the failed save is an error of the game and not a record kept
  // in memory.
  writeFile(own, readFile(fs::path(TMZ_SOURCE_DIR) / "data" / "High.dat"));
  // With a limit of 0 the disk takes no bytes at all, which acts like a full one.
  game.disk.setWriteLimit(0);
  LocatedFiles files(game.locations, game.disk);
  testing::internal::CaptureStderr();
  RunSetup setup;
  setup.start = Entry::HighScoreEntry;
  setup.files = &files;
  const GameRun run = runGame(game.folder, "type Zed\nkey enter\nwait 1000\nkey enter\n", setup);
  const std::string error = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(error.starts_with("tamazkaze: Path/File access error in module TAMAZKAZ")) << error;
  // The player is told the real path and the system's reason, while the run-time error has its own
  // general wording.
  EXPECT_NE(error.find("(" + own.string() + ": No space left on device)"), std::string::npos) << error;
}

}  // namespace
}  // namespace tmz::test
