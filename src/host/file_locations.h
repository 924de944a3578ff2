// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which real file each of the game's file names means. A game folder holds
// them all, scores included, as the build's game folder does. Otherwise the
// files shipped with the game are read from the installed data folder, and
// "High.dat" is the player's own, in the player's data folder, first made
// from the shipped empty record ("High.dat.template").
#include <atomic>
#include <filesystem>
#include <string>

#include "host/data_folders.h"
#include "host/files.h"
#include "host/game_file_names.h"
#include "host/memory_files.h"

namespace tmz {

// The file a player's game rewrites.
inline constexpr const char* kPlayerFileName = kHighScoresFileName;
// The empty record installed with the game, under a name no game writes,
// from which each player's own "High.dat" is first made.
inline constexpr const char* kShippedPlayerFileName = "High.dat.template";
// The file that tells a game folder.
inline constexpr const char* kGameFolderMark = kLevelsFileName;

struct FileLocations {
  // Not empty: every name is a file of this folder.
  std::filesystem::path gameFolder;
  // Otherwise: the installed files, and the player's own.
  std::filesystem::path installedFolder;
  std::filesystem::path playerFolder;  // empty when no folder is known
};

// The game folder given on the command line (empty: none), else the
// program's folder when it holds "Levels.dat", else the installed and
// the player's folders.
FileLocations chooseFileLocations(const DataFolders& folders, const std::filesystem::path& givenGameFolder);

// The real file a name means; empty for the player's file when the player
// has no folder.
std::filesystem::path realPath(const FileLocations& locations, const std::string& name);

// The folders and files in use, one per line, with the files that are not
// there marked so.
std::string describeFileLocations(const FileLocations& locations, Files& disk);

// The game's files by name, on `disk`, which takes real paths.
//
// Where the player's folder cannot be made, or the player's "High.dat"
// cannot be made in it (a read-only home), the record is kept in memory
// from the shipped one for the rest of the run, and the reason is told
// once on standard error and kept for the window's title. A "High.dat"
// that is there and fails is the game's run-time error, as ever.
class LocatedFiles final : public Files {
 public:
  LocatedFiles(FileLocations locations, Files& disk);

  bool isMissing(const std::string& name) override;
  std::unique_ptr<FileReader> openForReading(const std::string& name) override;
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override;
  std::unique_ptr<FileLock> lockForSaving(const std::string& name) override;

  // Why the best result is kept in memory only; empty while it is kept on
  // the disk. Another thread (the window's) may ask.
  std::string recordNotKept() const {
    return notKept_.load(std::memory_order_acquire) ? recordNotKept_ : std::string();
  }

 private:
  bool isPlayerFile(const std::string& name) const;
  // The player's file, made from the shipped one when it is not there yet.
  // Empty when the record is kept in memory.
  std::string playerFile(bool makeFromShipped);
  // From now on the record lives in memory, from the shipped one.
  void keepInMemory(const FileFailure& why);

  FileLocations locations_;
  Files& disk_;
  MemoryFiles memory_;
  std::string recordNotKept_;
  std::atomic<bool> notKept_{false};
};

}  // namespace tmz
