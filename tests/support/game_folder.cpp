// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/game_folder.h"

#include <fstream>
#include <iterator>
#include <random>

namespace tmz::test {

// Gives a test its own randomly named folder under the system's temporary one and makes it the
// current directory, so that relative file names land there. The destructor goes back to the
// previous directory and deletes the folder with all it holds.
GameFolder::GameFolder() : previous_(std::filesystem::current_path()) {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("tamazkaze-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

GameFolder::~GameFolder() {
  // With an error code these calls report failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void GameFolder::copyFromGame(const std::string& name) const {
  std::filesystem::copy_file(std::filesystem::path(TMZ_GAME_DIR) / name, path_ / name,
                             std::filesystem::copy_options::overwrite_existing);
}

void GameFolder::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string GameFolder::read(const std::string& name) const {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

LevelsFolder::LevelsFolder() { copyFromGame("Levels.dat"); }

}  // namespace tmz::test
