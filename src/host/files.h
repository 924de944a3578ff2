// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files by name: how the emulated PC reads and rewrites its data files. The
// host decides what a name means (a file in a folder, bytes held in memory,
// a browser's storage); the emulated PC knows only the name and, when
// something fails, which kind of failure it was.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tmz {

// Why a file operation failed: the kinds the emulated PC tells apart, with
// the real file involved and the system's reason, for the player.
struct FileFailure {
  enum class Kind {
    FileMissing,    // no file of that name, in a folder that exists
    FolderMissing,  // the folder the name lies in does not exist
    NoAccess,       // there, but not for this access; or a read or write failed
    TooManyOpen,    // no free file handle
  };
  Kind kind;
  std::string path;    // the real file, as the host names it
  std::string reason;  // the system's words, such as "No space left on device"
};

// A file open for reading, from its first byte on.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads the next bytes into `into`; returns how many, 0 only at the end.
  // Throws FileFailure.
  virtual std::size_t read(std::span<char> into) = 0;
};

// The new content of a file. The file keeps its old content until commit
// puts the new one in its place, whole; a writer that goes away without a
// commit leaves the file as it was.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Appends the bytes. Throws FileFailure (a full disk, say).
  virtual void write(std::string_view bytes) = 0;
  // Puts what was written in place of the file, or creates it, for good.
  // Throws FileFailure, and the old file stays.
  virtual void commit() = 0;
};

// Held while it lives: keeps every other game's save of one file waiting.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class Files {
 public:
  virtual ~Files() = default;
  // True when nothing of that name exists. False when something does, or
  // when looking failed: opening it then tells what is wrong.
  virtual bool isMissing(const std::string& name) = 0;
  // Throws FileFailure.
  virtual std::unique_ptr<FileReader> openForReading(const std::string& name) = 0;
  // Checks at once that the file can be created or replaced (FileFailure
  // if not); nothing changes until the writer's commit.
  virtual std::unique_ptr<FileWriter> openForReplacing(const std::string& name) = 0;
  // Locks the file `name` against the saves of other games (other programs
  // on the same files), waiting while one holds it, until the lock goes. A
  // save that reads the file again and then replaces it holds the lock
  // across both, so no other save comes in between. Files that no other
  // program sees need no lock: none by default. Throws FileFailure.
  virtual std::unique_ptr<FileLock> lockForSaving(const std::string& name) {
    (void)name;
    return nullptr;
  }
};

}  // namespace tmz
