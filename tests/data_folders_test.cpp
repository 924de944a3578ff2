// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game looks for its folders, from the environment and the
// program's path alone.
#include "host/data_folders.h"

#include <gtest/gtest.h>

namespace tmz::test {
namespace {

// The table pairs a program path and two environment variables with the three folders expected
// from them. An empty expected folder means that none can be named.
TEST(DataFolders, FollowTheProgramAndTheXdgRules) {
  // Unset and empty are different inputs, and both are tried: each makes the player's folder fall
  // back to HOME.
  const std::optional<std::string> unset;
  struct Case {
    const char* what;
    const char* program;
    std::optional<std::string> xdgDataHome, home;
    const char* programFolder;
    const char* installedFolder;
    const char* playerFolder;
  };
  // A relative XDG_DATA_HOME is ignored just like an empty one, and .local/share/tamazkaze below
  // HOME is used. A HOME that is unset or relative leaves no player folder at all, while the
  // program's and the installed folder are still found. An unknown program has the opposite
  // effect: those two are empty and the player's folder stays.
  const Case cases[] = {
      {"installed", "/usr/bin/tamazkaze", unset, "/home/ann", "/usr/bin", "/usr/share/tamazkaze",
       "/home/ann/.local/share/tamazkaze"},
      {"moved elsewhere", "/opt/tmz/bin/tamazkaze", unset, "/home/ann", "/opt/tmz/bin", "/opt/tmz/share/tamazkaze",
       "/home/ann/.local/share/tamazkaze"},
      {"a build's game folder", "/src/build/game/tamazkaze", unset, "/home/ann", "/src/build/game",
       "/src/build/share/tamazkaze", "/home/ann/.local/share/tamazkaze"},
      {"XDG_DATA_HOME set", "/usr/bin/tamazkaze", "/data/ann", "/home/ann", "/usr/bin", "/usr/share/tamazkaze",
       "/data/ann/tamazkaze"},
      {"XDG_DATA_HOME with a trailing slash", "/usr/bin/tamazkaze", "/data/ann/", unset, "/usr/bin",
       "/usr/share/tamazkaze", "/data/ann/tamazkaze"},
      {"XDG_DATA_HOME empty", "/usr/bin/tamazkaze", "", "/home/ann", "/usr/bin", "/usr/share/tamazkaze",
       "/home/ann/.local/share/tamazkaze"},
      {"XDG_DATA_HOME relative", "/usr/bin/tamazkaze", "data", "/home/ann", "/usr/bin", "/usr/share/tamazkaze",
       "/home/ann/.local/share/tamazkaze"},
      {"HOME with a trailing slash", "/usr/bin/tamazkaze", unset, "/home/ann/", "/usr/bin", "/usr/share/tamazkaze",
       "/home/ann/.local/share/tamazkaze"},
      {"no HOME", "/usr/bin/tamazkaze", unset, unset, "/usr/bin", "/usr/share/tamazkaze", ""},
      {"relative HOME", "/usr/bin/tamazkaze", "", "ann", "/usr/bin", "/usr/share/tamazkaze", ""},
      {"program unknown", "", unset, "/home/ann", "", "", "/home/ann/.local/share/tamazkaze"},
  };
  for (const Case& c : cases) {
    // The environment is filled in by hand, so the result does not depend on the variables of
    // whoever runs the test.
    DataEnvironment environment;
    environment.program = c.program;
    environment.xdgDataHome = c.xdgDataHome;
    environment.home = c.home;
    // This path is taken from the program's folder and the ".." is resolved: /opt/tmz/bin with
    // ../share/tamazkaze gives /opt/tmz/share/tamazkaze. That is how an installation can be moved
    // as a whole.
    environment.installedDataFromProgram = "../share/tamazkaze";
    const DataFolders folders = findDataFolders(environment);
    EXPECT_EQ(folders.programFolder, c.programFolder) << c.what;
    EXPECT_EQ(folders.installedFolder, c.installedFolder) << c.what;
    EXPECT_EQ(folders.playerFolder, c.playerFolder) << c.what;
  }
}

// The forms user-dirs.dirs takes: as xdg-user-dirs-update writes it, with
// absolute paths, comments, other keys, quotes and escapes, and the ones
// the desktop's own reader ignores.
TEST(DataFolders, PicturesFolderFromUserDirs) {
  // Other keys stand before and after the pictures line, so the reader has to pick the right one.
  const char* written =
      "# This file is written by xdg-user-dirs-update\n"
      "# If you want to change or add directories, just edit the line you're\n"
      "# interested in. All local changes will be retained on the next run.\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
      "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";
  struct Case {
    const char* what;
    std::string text;
    const char* folder;  // "" for none
  };
  // $HOME is replaced only as a whole name, so $HOMEPAGE/x gives no folder. A later line for the
  // same key replaces an earlier one. A value that comes to the home folder itself counts as no
  // folder, and so does a relative one; a slash at the end is dropped, as in $HOME/Pics/.
  const Case cases[] = {
      {"as written", written, "/home/ann/Pictures"},
      {"absolute", "XDG_PICTURES_DIR=\"/data/pics\"\n", "/data/pics"},
      {"translated, with a space", "XDG_PICTURES_DIR=\"$HOME/Mes images\"\n", "/home/ann/Mes images"},
      {"escaped quote", "XDG_PICTURES_DIR=\"$HOME/say \\\"cheese\\\"\"\n", "/home/ann/say \"cheese\""},
      {"the last one holds", "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "/home/ann/New"},
      {"commented out", "#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"indented, blanks round =, CR LF", "  XDG_PICTURES_DIR = \"$HOME/Pics/\"\r\n", "/home/ann/Pics"},
      {"bare value and a comment", "XDG_PICTURES_DIR=$HOME/Pics # mine\n", "/home/ann/Pics"},
      {"the home folder: no folder", "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
      {"another variable", "XDG_PICTURES_DIR=\"$HOMEPAGE/x\"\n", ""},
      {"unclosed quote", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},
      {"a longer key", "XDG_PICTURES_DIR_OLD=\"/old\"\n", ""},
      {"no line end", "XDG_PICTURES_DIR=\"/p\"", "/p"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    const auto folder = userDirsFolder(c.text, "XDG_PICTURES_DIR", "/home/ann");
    // No folder becomes an empty path here, which equals the "" of the table.
    EXPECT_EQ(folder.value_or(std::filesystem::path()), std::filesystem::path(c.folder)) << c.what;
  }
}

}  // namespace
}  // namespace tmz::test
