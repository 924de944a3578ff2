#include "support/game_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "host/headless/headless_host.h"
#include "host/script.h"
#include "presentation/pc.h"
#include "shell/run_game.h"

namespace tmz::test {

const Font& testFont() { return kPcFont; }

GameFolder::GameFolder() : previous_(std::filesystem::current_path()) {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("tamazkaze-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

GameFolder::~GameFolder() {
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
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, Picture> readScreenDumps(const GameFolder& folder, const std::vector<ScriptAction>& script) {
  std::map<std::string, Picture> screens;
  for (const ScriptAction& a : script) {
    if (a.kind != ScriptAction::Kind::Screen) continue;
    const std::string bytes = folder.read(a.file);
    Picture p;
    if (bytes.size() != p.pixels.size() + p.palette.size()) {
      ADD_FAILURE() << "no screen dump " << a.file;
      continue;
    }
    const auto split = bytes.begin() + static_cast<std::ptrdiff_t>(p.pixels.size());
    std::copy(bytes.begin(), split, p.pixels.begin());
    std::copy(split, bytes.end(), p.palette.begin());
    screens[a.file] = p;
  }
  return screens;
}

GameRun runGame(const GameFolder& folder, std::string_view script, Hundredths startTime) {
  std::vector<ScriptAction> actions = parseScript(script, "test script");
  GameRun run;
  {
    HeadlessHost host(actions, startTime);
    auto pc = std::make_unique<Pc>(host, testFont());
    try {
      run.status = tmz::runGame(*pc);
    } catch (const HostExit&) {
      run.status = 0;
    }
  }
  run.screens = readScreenDumps(folder, actions);
  return run;
}

int textCellColor(const Picture& p, int row, int column) {
  int color = -1;
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (const int v = pixelAt(p, x, y); v != 0) color = v;
    }
  }
  return color;
}

}  // namespace tmz::test
