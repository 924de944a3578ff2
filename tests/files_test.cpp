// SPDX-License-Identifier: GPL-3.0-or-later
// The host's files: what files on the disk and files in memory do alike,
// and what a failure on the disk tells.
#include "host/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/memory_files.h"
#include "host/posix_files.h"
#include "support/game_run.h"

namespace tmz::test {
namespace {

// Runs `check` on files in a fresh folder and on files in memory.
void forEachKind(const std::function<void(Files&)>& check) {
  {
    SCOPED_TRACE("on the disk");
    GameFolder folder;
    PosixFiles files;
    check(files);
  }
  {
    SCOPED_TRACE("in memory");
    MemoryFiles files;
    check(files);
  }
}

// Reads a reader to its end, a few bytes at a time.
std::string readRest(FileReader& reader) {
  std::string bytes;
  char piece[3];
  while (const std::size_t n = reader.read(piece)) bytes.append(piece, n);
  return bytes;
}
std::string readWhole(Files& files, const std::string& name) { return readRest(*files.openForReading(name)); }

void replace(Files& files, const std::string& name, std::string_view bytes) {
  const std::unique_ptr<FileWriter> writer = files.openForReplacing(name);
  writer->write(bytes);
  writer->commit();
}

FileFailure failureOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const FileFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure";
  return {};
}

TEST(Files, AFileChangesOnlyAtACommit) {
  forEachKind([](Files& files) {
    EXPECT_TRUE(files.isMissing("High.dat"));
    replace(files, "High.dat", "old bytes");
    EXPECT_FALSE(files.isMissing("High.dat"));
    EXPECT_EQ(readWhole(files, "High.dat"), "old bytes");
    {
      const std::unique_ptr<FileWriter> writer = files.openForReplacing("High.dat");
      writer->write("new");
      EXPECT_EQ(readWhole(files, "High.dat"), "old bytes");
    }  // gone without a commit
    EXPECT_EQ(readWhole(files, "High.dat"), "old bytes");

    // A reader reads the file as it was when it was opened.
    const std::unique_ptr<FileReader> before = files.openForReading("High.dat");
    replace(files, "High.dat", "new");
    EXPECT_EQ(readWhole(files, "High.dat"), "new");
    EXPECT_EQ(readRest(*before), "old bytes");
    replace(files, "Empty.dat", "");
    EXPECT_EQ(readWhole(files, "Empty.dat"), "");
  });
}

TEST(Files, AMissingFileCannotBeRead) {
  forEachKind([](Files& files) {
    const FileFailure failure = failureOf([&] { files.openForReading("Levels.dat"); });
    EXPECT_EQ(failure.kind, FileFailure::Kind::FileMissing);
    EXPECT_EQ(failure.path, "Levels.dat");
    EXPECT_EQ(failure.reason, "No such file or directory");
  });
}

TEST(PosixFiles, AFailureNamesTheFileAndTheSystemsReason) {
  GameFolder folder;
  folder.write("High.dat", "old");
  std::filesystem::permissions(folder.path() / "High.dat", std::filesystem::perms::owner_read);
  PosixFiles files;
  files.setWriteLimit(2);
  const std::unique_ptr<FileWriter> writer = files.openForReplacing("New.dat");
  struct Case {
    std::function<void()> operation;
    FileFailure failure;
  };
  const Case cases[] = {
      {[&] { files.openForReading("missing/Levels.dat"); },
       {FileFailure::Kind::FolderMissing, "missing/Levels.dat", "No such file or directory"}},
      {[&] { files.openForReading("."); }, {FileFailure::Kind::NoAccess, ".", "Is a directory"}},
      {[&] { files.openForReplacing("High.dat"); }, {FileFailure::Kind::NoAccess, "High.dat", "Permission denied"}},
      {[&] { writer->write("abc"); }, {FileFailure::Kind::NoAccess, "New.dat", "No space left on device"}},
  };
  for (const Case& c : cases) {
    const FileFailure failure = failureOf(c.operation);
    EXPECT_EQ(failure.kind, c.failure.kind) << c.failure.path;
    EXPECT_EQ(failure.path, c.failure.path);
    EXPECT_EQ(failure.reason, c.failure.reason) << c.failure.path;
  }
  // The limit belongs to these files alone: other files write on.
  PosixFiles unlimited;
  replace(unlimited, "Other.dat", "abc");
  EXPECT_EQ(folder.read("Other.dat"), "abc");
}

}  // namespace
}  // namespace tmz::test
