// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's files in a web page. The files shipped with the page lie in
// one folder (read only); the ones the game writes lie in another, which the
// page keeps in the browser's storage. A name is read from the kept folder
// when it is there and from the shipped one otherwise, so the shipped
// "High.dat" serves until the first game is saved.
//
// A file is replaced whole: the new bytes go to a temporary file beside it,
// which is renamed over it, and then the page is asked to keep the folder;
// the commit ends only when the browser has stored it.
//
// Other tabs of the page keep the same folder. A save locks its file
// against theirs (the page's lock, held across the save's second look at
// the file and its replacing), and the lock brings the folder up to date
// from the browser's storage first, so that second look sees what another
// tab saved since this one began.
#include <functional>
#include <optional>
#include <string>

#include "host/files.h"

namespace tmz {

class WebFiles final : public Files {
 public:
  // Keeps the kept folder in the browser's storage; returns the reason when
  // the browser refused.
  using Keep = std::function<std::optional<std::string>()>;
  // Locks a kept file against the other tabs' saves, until the lock goes.
  using Lock = std::function<std::unique_ptr<FileLock>(const std::string& name)>;

  WebFiles(std::string shippedFolder, std::string keptFolder, Keep keep, Lock lock = {});

  bool isMissing(const std::string& name) override;
  std::unique_ptr<FileReader> openForReading(const std::string& name) override;
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override;
  std::unique_ptr<FileLock> lockForSaving(const std::string& name) override;

 private:
  std::string shippedFolder_;
  std::string keptFolder_;
  Keep keep_;
  Lock lock_;
};

}  // namespace tmz
