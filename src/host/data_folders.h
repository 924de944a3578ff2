// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game's files are looked for: the program's own folder, the data
// folder installed beside the program, and the player's own data folder
// (the XDG base-directory rules).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tmz {

// The installed data folder as seen from the program's folder, set by the
// build to match the install layout ("../share/tamazkaze").
extern const char* const kInstalledDataFromProgram;

// Everything the folders depend on.
struct DataEnvironment {
  std::filesystem::path program;           // the program file, absolute
  std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME
  std::optional<std::string> home;         // $HOME
  std::filesystem::path installedDataFromProgram = kInstalledDataFromProgram;
};

struct DataFolders {
  // The program's folder: a game folder when "Levels.dat" is in it.
  std::filesystem::path programFolder;
  // The files installed with the game, read only.
  std::filesystem::path installedFolder;
  // The player's own files: $XDG_DATA_HOME/tamazkaze, else
  // $HOME/.local/share/tamazkaze; empty when neither is an absolute path.
  std::filesystem::path playerFolder;
};

// Works on the names alone; looks at no disk.
DataFolders findDataFolders(const DataEnvironment& environment);

// The folder a line of the desktop's user-dirs.dirs gives for `key` (such
// as "XDG_PICTURES_DIR"): the last assignment of it, a quoted or bare path
// that is absolute or starts with $HOME, with the shell's backslash escapes
// inside quotes. None when the key is not there, the value is neither, or
// it is the home folder itself (the desktop's way of saying "no folder").
std::optional<std::filesystem::path> userDirsFolder(std::string_view text, std::string_view key,
                                                    const std::filesystem::path& home);

// Where the player's pictures go: $XDG_PICTURES_DIR when it is an absolute
// path, else what user-dirs.dirs in $XDG_CONFIG_HOME (or ~/.config) says;
// empty when neither tells.
std::filesystem::path picturesFolder(const std::optional<std::string>& picturesVariable,
                                     const std::optional<std::string>& configHome,
                                     const std::optional<std::string>& home);

// This process's environment: the program from /proc/self/exe (else
// `argv0` made absolute), $XDG_DATA_HOME, and $HOME or, when that is unset,
// the account's home folder.
DataEnvironment currentDataEnvironment(const char* argv0);

}  // namespace tmz
