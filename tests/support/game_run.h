#pragma once
// Running the whole game headless from a script, for end-to-end tests.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/script.h"
#include "presentation/font.h"

namespace tmz::test {

// The emulated PC's font.
const Font& testFont();

// A fresh, empty folder for one test; the game runs with it as its
// current directory.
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

struct GameRun {
  int status = -1;
  // Every "screen NAME" of the script, read back.
  std::map<std::string, Picture> screens;
};

// The pictures the script's "screen NAME" lines dumped into `folder`.
std::map<std::string, Picture> readScreenDumps(const GameFolder& folder, const std::vector<ScriptAction>& script);

// Runs the game in `folder` with the script; `screen NAME` lines are
// collected into GameRun::screens.
GameRun runGame(const GameFolder& folder, std::string_view script, Hundredths startTime = 12 * 360000);

// A picture's pixel and palette entry.
inline std::uint8_t pixelAt(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}
struct Rgb6 {
  int red, green, blue;
  bool operator==(const Rgb6&) const = default;
};
inline Rgb6 paletteAt(const Picture& p, int index) {
  const auto i = static_cast<std::size_t>(index) * 3;
  return {p.palette[i], p.palette[i + 1], p.palette[i + 2]};
}
// The colour of the text cell at row r, column c (1-based): the colour of
// its set pixels, or -1 when the cell is blank (all index 0).
int textCellColor(const Picture& p, int row, int column);

}  // namespace tmz::test
