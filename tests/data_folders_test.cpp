// Where the game looks for its folders, from the environment and the
// program's path alone.
#include "host/data_folders.h"

#include <gtest/gtest.h>

namespace tmz::test {
namespace {

TEST(DataFolders, FollowTheProgramAndTheXdgRules) {
  const std::optional<std::string> unset;
  struct Case {
    const char* what;
    const char* program;
    std::optional<std::string> xdgDataHome, home;
    const char* programFolder;
    const char* installedFolder;
    const char* playerFolder;
  };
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
    DataEnvironment environment;
    environment.program = c.program;
    environment.xdgDataHome = c.xdgDataHome;
    environment.home = c.home;
    environment.installedDataFromProgram = "../share/tamazkaze";
    const DataFolders folders = findDataFolders(environment);
    EXPECT_EQ(folders.programFolder, c.programFolder) << c.what;
    EXPECT_EQ(folders.installedFolder, c.installedFolder) << c.what;
    EXPECT_EQ(folders.playerFolder, c.playerFolder) << c.what;
  }
}

}  // namespace
}  // namespace tmz::test
