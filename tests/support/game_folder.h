// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder for one test, made the current directory while it lasts.
#include <filesystem>
#include <string>
#include <string_view>

namespace tmz::test {

class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Copies a file of the built game folder (such as "Levels.dat") here.
  void copyFromGame(const std::string& name) const;
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// A folder holding the game's own "Levels.dat".
struct LevelsFolder : GameFolder {
  LevelsFolder();
};

}  // namespace tmz::test
