// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files on the machine's own file system; a name is a path from the current
// folder. A file is replaced safely: the new content goes to a temporary
// file beside it, which is synced and renamed over it, and the folder is
// synced too, so the old file or the new one is there whole, whatever
// happens. A write-protected file is never replaced, whoever runs the game,
// and the new file keeps the old one's owner, group and permissions where
// the process may set them. Only plain files are read: a FIFO or a device
// gives a failure at once instead of a wait or an endless stream. A file is
// replaced through a link only when the link and its file are the running
// user's own.
#include <cstddef>
#include <optional>
#include <random>

#include "host/files.h"

namespace tmz {

class PosixFiles final : public Files {
 public:
  PosixFiles();

  bool isMissing(const std::string& name) override;
  std::unique_ptr<FileReader> openForReading(const std::string& name) override;
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override;
  // An exclusive lock (flock) of "NAME.lock", beside the file; none where
  // that cannot be made.
  std::unique_ptr<FileLock> lockForSaving(const std::string& name) override;

  // Removes the temporary files that saves of `name` left behind when the
  // program was killed half-way ("High.dat.tamazkaze-" and six letters,
  // beside the file), but none that a running save still holds. Every
  // replacing does it first; the program does it at its start too.
  void removeUnfinishedSaves(const std::string& name);

  // Lets the files written from now on take only this many more bytes in
  // all, after which a write fails as on a full disk; nullopt (the start)
  // lifts the limit. Tests fill the disk this way.
  void setWriteLimit(std::optional<std::size_t> bytes) { writeLimit_ = bytes; }

 private:
  std::optional<std::size_t> writeLimit_;
  std::minstd_rand temporaryNames_;
};

}  // namespace tmz
