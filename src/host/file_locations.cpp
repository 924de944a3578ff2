#include "host/file_locations.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace tmz {
namespace {

namespace fs = std::filesystem;
using Kind = FileFailure::Kind;

fs::path shippedPlayerFile(const FileLocations& locations) { return locations.installedFolder / kPlayerFileName; }

bool isFolder(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and every missing folder above it, each readable only by
// the player, as the XDG rules ask.
void makeFolders(const fs::path& folder) {
  if (isFolder(folder)) return;
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (made == made.root_path()) continue;
    if (::mkdir(made.c_str(), 0700) == 0) continue;
    int error = errno;
    if (error == EEXIST) {
      if (isFolder(made)) continue;
      error = ENOTDIR;
    }
    const Kind kind = error == ENOENT || error == ENOTDIR ? Kind::FolderMissing : Kind::NoAccess;
    throw FileFailure{kind, made.string(), std::system_category().message(error)};
  }
}

void copyFile(Files& disk, const std::string& from, const std::string& to) {
  const std::unique_ptr<FileReader> reader = disk.openForReading(from);
  std::string bytes;
  std::array<char, 4096> block;
  while (const std::size_t n = reader->read(block)) bytes.append(block.data(), n);
  const std::unique_ptr<FileWriter> writer = disk.openForReplacing(to);
  writer->write(bytes);
  writer->commit();
}

// One line of the list: the label in a column of its own.
std::string listLine(const std::string& label, const std::string& value) {
  constexpr std::size_t kLabelWidth = 18;
  std::string line = label + ":";
  line.resize(std::max(kLabelWidth, line.size() + 1), ' ');
  return line + value + "\n";
}

std::string fileLine(const std::string& label, const fs::path& path, Files& disk, const std::string& whenMissing) {
  std::string value = path.string();
  if (disk.isMissing(value)) value += " (" + whenMissing + ")";
  return listLine(label, value);
}

}  // namespace

FileLocations chooseFileLocations(const DataFolders& folders, const fs::path& givenGameFolder) {
  FileLocations locations;
  std::error_code ec;
  if (!givenGameFolder.empty()) {
    locations.gameFolder = givenGameFolder;
  } else if (!folders.programFolder.empty() && fs::exists(folders.programFolder / kGameFolderMark, ec)) {
    locations.gameFolder = folders.programFolder;
  } else {
    locations.installedFolder = folders.installedFolder;
    locations.playerFolder = folders.playerFolder;
  }
  return locations;
}

fs::path realPath(const FileLocations& locations, const std::string& name) {
  if (!locations.gameFolder.empty()) return locations.gameFolder / name;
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
  if (!locations.playerFolder.empty()) {
    text += fileLine(kPlayerFileName, realPath(locations, kPlayerFileName), disk,
                     "not there yet: made from the shipped one when first needed");
  }
  text += fileLine(std::string("shipped ") + kPlayerFileName, shipped, disk, "missing");
  return text;
}

LocatedFiles::LocatedFiles(FileLocations locations, Files& disk) : locations_(std::move(locations)), disk_(disk) {}

bool LocatedFiles::isPlayerFile(const std::string& name) const {
  return locations_.gameFolder.empty() && name == kPlayerFileName;
}

bool LocatedFiles::isMissing(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.isMissing(realPath(locations_, name).string());
  const fs::path own = realPath(locations_, name);
  return (own.empty() || disk_.isMissing(own.string())) && disk_.isMissing(shippedPlayerFile(locations_).string());
}

std::unique_ptr<FileReader> LocatedFiles::openForReading(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.openForReading(realPath(locations_, name).string());
  return disk_.openForReading(playerFile(true));
}

std::unique_ptr<FileWriter> LocatedFiles::openForReplacing(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.openForReplacing(realPath(locations_, name).string());
  return disk_.openForReplacing(playerFile(false));
}

std::unique_ptr<FileLock> LocatedFiles::lockForSaving(const std::string& name) {
  if (!isPlayerFile(name)) return disk_.lockForSaving(realPath(locations_, name).string());
  return disk_.lockForSaving(playerFile(false));
}

std::string LocatedFiles::playerFile(bool makeFromShipped) {
  if (locations_.playerFolder.empty()) {
    throw FileFailure{Kind::FolderMissing, kPlayerFileName,
                      "no folder for the player's files: neither XDG_DATA_HOME nor HOME is an absolute path"};
  }
  const std::string own = realPath(locations_, kPlayerFileName).string();
  if (makeFromShipped && !disk_.isMissing(own)) return own;
  makeFolders(locations_.playerFolder);
  if (makeFromShipped && disk_.isMissing(own)) copyFile(disk_, shippedPlayerFile(locations_).string(), own);
  return own;
}

}  // namespace tmz
