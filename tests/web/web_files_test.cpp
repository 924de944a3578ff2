// SPDX-License-Identifier: GPL-3.0-or-later
// The page's files: the shipped ones until the game writes its own, which
// are replaced whole and kept in the browser's storage.
#include "host/web/web_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace tmz {
namespace {

namespace fs = std::filesystem;

// The four-byte chunk makes even these short files take several reads: "shipped" has seven bytes,
// so it cannot arrive in one. A read of 0 ends the loop, and only the bytes got are appended,
// never the rest of the chunk.
std::string readAll(FileReader& reader) {
  std::string text;
  std::array<char, 4> chunk;
  while (std::size_t got = reader.read(chunk)) text.append(chunk.data(), got);
  return text;
}

// Only makes up a name; PageFolders creates the folder. The random numbers keep test runs at the
// same time out of each other's files.
fs::path freshFolder() {
  std::random_device rd;
  return fs::temp_directory_path() / ("tamazkaze-web-" + std::to_string(rd()) + std::to_string(rd()));
}

struct PageFolders {
  PageFolders() {
    fs::create_directories(root / "game");
    fs::create_directories(root / "kept");
    std::ofstream(root / "game" / "High.dat", std::ios::binary) << "shipped";
  }
  // The error_code overload does not throw on a file system error, which in a destructor would end
  // the program.
  ~PageFolders() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Reads the disk directly, past WebFiles, so a test sees what was really stored. A file that
  // can't be opened reads as empty.
  std::string kept(const std::string& name) const {
    std::ifstream in(root / "kept" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Must stay declared before files, whose initialiser uses it: members are initialised in
  // declaration order. The folders themselves are made later, in the constructor's body.
  fs::path root = freshFolder();
  int keeps = 0;
  // What the store callback answers: empty for success, a text for the reason it was refused.
  std::optional<std::string> refusal;
  // The callback holds this, so a PageFolders must not be copied or moved. It reads refusal at
  // each call, which lets a test set it after construction.
  WebFiles files{(root / "game").string(), (root / "kept").string(), [this] {
                   ++keeps;
                   return refusal;
                 }};
};

TEST(WebFiles, TheShippedFileServesUntilTheGameSavesItsOwnWhichIsKept) {
  PageFolders page;
  EXPECT_FALSE(page.files.isMissing("High.dat"));
  EXPECT_EQ(readAll(*page.files.openForReading("High.dat")), "shipped");

  auto writer = page.files.openForReplacing("High.dat");
  writer->write("new ");
  writer->write("score");
  EXPECT_EQ(readAll(*page.files.openForReading("High.dat")), "shipped");  // not before the commit
  writer->commit();
  // Two writes but one commit, so the browser's storage is asked once.
  EXPECT_EQ(page.keeps, 1);
  EXPECT_EQ(readAll(*page.files.openForReading("High.dat")), "new score");
  EXPECT_FALSE(fs::exists(page.root / "kept" / "High.dat.new"));

  // A writer that goes without a commit changes nothing.
  page.files.openForReplacing("High.dat")->write("lost");
  EXPECT_EQ(page.kept("High.dat"), "new score");
  EXPECT_EQ(page.keeps, 1);
}

TEST(WebFiles, FailuresSayWhichFileAndWhy) {
  PageFolders page;
  EXPECT_TRUE(page.files.isMissing("Levels.dat"));
  try {
    page.files.openForReading("Levels.dat");
    FAIL() << "opened a missing file";
  } catch (const FileFailure& f) {
    EXPECT_EQ(f.kind, FileFailure::Kind::FileMissing);
    // Looks for the name inside the path, because the folder before it is random.
    EXPECT_NE(f.path.find("Levels.dat"), std::string::npos);
  }

  page.refusal = "QuotaExceededError";
  auto writer = page.files.openForReplacing("High.dat");
  writer->write("score");
  try {
    writer->commit();
    FAIL() << "a refused store was taken as kept";
  } catch (const FileFailure& f) {
    EXPECT_EQ(f.kind, FileFailure::Kind::NoAccess);
    EXPECT_NE(f.reason.find("QuotaExceededError"), std::string::npos);
  }

  fs::remove_all(page.root / "kept");
  try {
    page.files.openForReplacing("High.dat");
    FAIL() << "a writer without its folder";
  } catch (const FileFailure& f) {
    EXPECT_EQ(f.kind, FileFailure::Kind::FolderMissing);
  }
}

}  // namespace
}  // namespace tmz
