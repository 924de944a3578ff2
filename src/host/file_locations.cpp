// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/file_locations.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include "host/standard_error.h"

namespace tmz {
namespace {

namespace fs = std::filesystem;
using Kind = FileFailure::Kind;

fs::path shippedPlayerFile(const FileLocations& locations) {
  return locations.installedFolder / kShippedPlayerFileName;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool isFolder(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and every missing folder above it, each readable only by
// the player, as the XDG rules ask.
void makeFolders(const fs::path& folder) {
  if (isFolder(folder)) return;
  fs::path made;
  // Goes down one part at a time: for /home/u/.local it tries /home, then /home/u, then
  // /home/u/.local.
  for (const fs::path& part : folder) {
    made /= part;
    if (made == made.root_path()) continue;
    // Making first and looking afterwards means a folder that another process makes in the
    // meantime is accepted through EEXIST.
    if (::mkdir(made.c_str(), 0700) == 0) continue;
    int error = errno;
    if (error == EEXIST) {
      if (isFolder(made)) continue;
      // Something other than a folder has the name. As ENOTDIR it becomes FolderMissing, which
      // playerFile passes on instead of falling back to memory.
      error = ENOTDIR;
    }
    const Kind kind = error == ENOENT || error == ENOTDIR ? Kind::FolderMissing : Kind::NoAccess;
    throw FileFailure{kind, made.string(), std::system_category().message(error)};
  }
}

std::string readAll(Files& disk, const std::string& name) {
  const std::unique_ptr<FileReader> reader = disk.openForReading(name);
  std::string bytes;
  std::array<char, 4096> block;
  while (const std::size_t n = reader->read(block)) bytes.append(block.data(), n);
  return bytes;
}

// One line of the list: the label in a column of its own.
std::string listLine(const std::string& label, const std::string& value) {
  constexpr std::size_t kLabelWidth = 18;
  std::string line = label + ":";
  // "game folder:" is 12 characters and is padded to 18; a label too long for the column still
  // gets one space.
  line.resize(std::max(kLabelWidth, line.size() + 1), ' ');
  return line + value + "\n";
}

std::string fileLine(const std::string& label, const fs::path& path, Files& disk, const std::string& whenMissing) {
  std::string value = path.string();
  if (disk.isMissing(value)) value += " (" + whenMissing + ")";
  return listLine(label, value);
}

}  // namespace

// Fills either `gameFolder` or the other two, never both. The methods below tell the two cases
// apart by whether `gameFolder` is empty.
FileLocations chooseFileLocations(const DataFolders& folders, const fs::path& givenGameFolder) {
  FileLocations locations;
  std::error_code ec;
  if (!givenGameFolder.empty()) {
    locations.gameFolder = givenGameFolder;
  } else if (!folders.programFolder.empty() && fs::exists(folders.programFolder / kGameFolderMark, ec)) {
    // The check takes an error code, so a folder that cannot be examined counts as having no mark
    // instead of throwing.
    locations.gameFolder = folders.programFolder;
  } else {
    locations.installedFolder = folders.installedFolder;
    locations.playerFolder = folders.playerFolder;
  }
  return locations;
}

fs::path realPath(const FileLocations& locations, const std::string& name) {
  if (!locations.gameFolder.empty()) return locations.gameFolder / name;
  // An empty path, since joining the name to an empty folder would give a file in the working
  // directory.
  if (name == kPlayerFileName) return locations.playerFolder.empty() ? fs::path() : locations.playerFolder / name;
  return locations.installedFolder / name;
}

std::string describeFileLocations(const FileLocations& locations, Files& disk) {
  std::string text;
  const fs::path levels = realPath(locations, kGameFolderMark);
  if (!locations.gameFolder.empty()) {
    text += listLine("game folder", locations.gameFolder.string());
    text += fileLine(kGameFolderMark, levels, disk, "missing");
    text += fileLine(kPlayerFileName, realPath(locations, kPlayerFileName), disk, "missing: no best result yet");
    return text;
  }
  const fs::path shipped = shippedPlayerFile(locations);
  text += listLine("data folder", locations.installedFolder.string());
  text += listLine("player folder", locations.playerFolder.empty() ? "none (set HOME or XDG_DATA_HOME)"
                                                                   : locations.playerFolder.string());
  text += fileLine(kGameFolderMark, levels, disk, "missing");
  // Without a player folder realPath has no path to show, so the line is left out.
  if (!locations.playerFolder.empty()) {
    text += fileLine(kPlayerFileName, realPath(locations, kPlayerFileName), disk,
                     "not there yet: made from the shipped one when first needed");
  }
  text += fileLine("empty record", shipped, disk, "missing");
  return text;
}

// `disk` is held by reference and must outlive this object.
LocatedFiles::LocatedFiles(FileLocations locations, Files& disk) : locations_(std::move(locations)), disk_(disk) {}

// False in a game folder even for "High.dat", which is then read and written there directly, with
// no shipped copy and no fallback to memory.
bool LocatedFiles::isPlayerFile(const std::string& name) const {
  return locations_.gameFolder.empty() && name == kPlayerFileName;
}

bool LocatedFiles::isMissing(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.isMissing(realPath(locations_, name).string());
  if (notKept_.load(std::memory_order_relaxed)) return memory_.isMissing(name);
  const fs::path own = realPath(locations_, name);
  // Missing only when the shipped record is missing too, because openForReading can make the
  // player's file from it.
  return (own.empty() || disk_.isMissing(own.string())) && disk_.isMissing(shippedPlayerFile(locations_).string());
}

std::unique_ptr<FileReader> LocatedFiles::openForReading(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.openForReading(realPath(locations_, name).string());
  // Opening for reading may therefore write to the disk: it makes the folders and the first copy.
  // An empty name means the record is in memory.
  const std::string own = playerFile(true);
  return own.empty() ? memory_.openForReading(name) : disk_.openForReading(own);
}

std::unique_ptr<FileWriter> LocatedFiles::openForReplacing(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.openForReplacing(realPath(locations_, name).string());
  // The folder is made but the shipped record is not copied, as the whole file is about to be
  // replaced.
  const std::string own = playerFile(false);
  if (own.empty()) return memory_.openForReplacing(name);
  // A record that is not there yet and cannot be made is kept in memory.
  if (disk_.isMissing(own)) {
    try {
      return disk_.openForReplacing(own);
    } catch (const FileFailure& failure) {
      keepInMemory(failure);
      return memory_.openForReplacing(name);
    }
  }
  // The file is there already, so a failure goes to the caller and does not switch to memory.
  return disk_.openForReplacing(own);
}

std::unique_ptr<FileLock> LocatedFiles::lockForSaving(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.lockForSaving(realPath(locations_, name).string());
  const std::string own = playerFile(false);
  // A record in memory belongs to this run alone, so there is nothing to lock; callers must accept
  // null.
  return own.empty() ? nullptr : disk_.lockForSaving(own);
}

std::string LocatedFiles::playerFile(bool makeFromShipped) {
  if (locations_.playerFolder.empty()) {
    throw FileFailure{Kind::FolderMissing, kPlayerFileName,
                      "no folder for the player's files: neither XDG_DATA_HOME nor HOME is an absolute path"};
  }
  // Once in memory the record stays there: the disk is not tried again, even if it becomes
  // writable.
  if (notKept_.load(std::memory_order_relaxed)) return {};
  const std::string own = realPath(locations_, kPlayerFileName).string();
  // A file that is already there can be read without making any folders.
  if (makeFromShipped && !disk_.isMissing(own)) return own;
  try {
    makeFolders(locations_.playerFolder);
  } catch (const FileFailure& failure) {
    // A folder in the way that is no folder is the player's to mend.
    if (failure.kind != Kind::NoAccess) throw;
    keepInMemory(failure);
    return {};
  }
  if (makeFromShipped && disk_.isMissing(own)) {
    const std::string shipped = shippedPlayerFile(locations_).string();
    // Read outside the try block: keeping the record in memory needs this same file, so a failure
    // here has no fallback and goes to the caller.
    const std::string bytes = readAll(disk_, shipped);
    try {
      const std::unique_ptr<FileWriter> writer = disk_.openForReplacing(own);
      writer->write(bytes);
      writer->commit();
    } catch (const FileFailure& failure) {
      keepInMemory(failure);
      return {};
    }
  }
  return own;
}

void LocatedFiles::keepInMemory(const FileFailure& why) {
  // Comes first, so that if the shipped record cannot be read the flag stays unset and the disk is
  // still in use.
  memory_.contents[kPlayerFileName] = readAll(disk_, shippedPlayerFile(locations_).string());
  recordNotKept_ = "the best result is not kept: cannot write " + why.path + " (" + why.reason + ")";
  // Set after the text is complete: a thread that sees true through the acquire load in
  // recordNotKept also sees the whole string. The text must not change after this, since that
  // thread copies it without a lock.
  notKept_.store(true, std::memory_order_release);
  writeStandardErrorLine(recordNotKept_ + "; it lasts until the game ends");
}

}  // namespace tmz
