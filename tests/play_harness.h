#pragma once
// Headless runs of the whole game for the tests of play: like runGame, but
// the settings can be chosen, the game state can be set before an entry
// point runs, and the entry points taken, the speaker changes and the final
// game state are kept.
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "host/script.h"
#include "play/play_entries.h"
#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "screens/screen_entries.h"
#include "shell/run_game.h"
#include "shell/shell_entries.h"
#include "support/game_run.h"

namespace tmz::test {

inline constexpr Hundredths kNoon = 12 * 360000;

struct SpeakerChange {
  MachineTime at;
  std::uint32_t divisor;
};

// The headless host, with every speaker change kept.
class RecordingHost final : public Host {
 public:
  RecordingHost(std::vector<ScriptAction> script, Hundredths start) : inner_(std::move(script), start) {}
  MachineTime now() override { return inner_.now(); }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override { inner_.waitUntil(deadline, keys); }
  void takeKeys(std::vector<KeyPress>& keys) override { inner_.takeKeys(keys); }
  void attachPicture(const Picture& picture) override { inner_.attachPicture(picture); }
  Hundredths startTimeOfDay() override { return inner_.startTimeOfDay(); }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override {
    speaker.push_back({at, divisor});
    inner_.setSpeaker(at, divisor);
  }
  Files& files() override { return inner_.files(); }
  void writeErrorLine(std::string_view line) override { inner_.writeErrorLine(line); }
  std::vector<SpeakerChange> speaker;

 private:
  HeadlessHost inner_;
};

struct PlaySetup {
  float speed = 5, growth = 5, colors = 5;
  // Runs just before each entry point, to put the game into a state.
  std::function<void(Entry, Game&)> beforeEntry;
};

struct PlayRun {
  int status = -1;
  std::map<std::string, Picture> screens;
  struct Taken {
    Entry entry;
    MachineTime at;
  };
  std::vector<Taken> entries;  // every entry point taken, in order
  std::vector<SpeakerChange> speaker;
  std::unique_ptr<GameSession> session;  // as the run left it
  MachineTime end = 0;

  int count(Entry e) const {
    int n = 0;
    for (const Taken& t : entries) n += t.entry == e;
    return n;
  }
  // When the n-th (from 1) entry into `e` came, if it did.
  std::optional<MachineTime> timeOf(Entry e, int n = 1) const {
    for (const Taken& t : entries) {
      if (t.entry == e && --n == 0) return t.at;
    }
    return std::nullopt;
  }
  Entry last() const { return entries.back().entry; }
  // The entry point taken right after the last entry into `e`.
  std::optional<Entry> after(Entry e) const {
    for (std::size_t i = entries.size(); i-- > 1;) {
      if (entries[i - 1].entry == e) return entries[i].entry;
    }
    return std::nullopt;
  }
  // Whether a tone of this divisor was set to start in [from, to).
  bool toneStarted(std::uint32_t divisor, MachineTime from, MachineTime to) const {
    for (const SpeakerChange& c : speaker) {
      if (c.divisor == divisor && c.at >= from && c.at < to) return true;
    }
    return false;
  }
};

inline PlayRun runPlay(const GameFolder& folder, std::string_view script, const PlaySetup& setup = {},
                       Hundredths startTime = kNoon) {
  std::vector<ScriptAction> actions = parseScript(script, "play test");
  PlayRun run;
  {
    RecordingHost host(actions, startTime);
    auto pc = std::make_unique<Pc>(host, testFont());
    auto game = std::make_unique<Game>(*pc);
    try {
      Entry next = startUp(*game);
      game->settings.speed = setup.speed;
      game->settings.growth = setup.growth;
      game->settings.colors = setup.colors;
      while (next != Entry::Exit) {
        run.entries.push_back({next, host.now()});
        if (setup.beforeEntry) setup.beforeEntry(next, *game);
        next = runEntry(*game, next);
      }
      run.status = 0;
    } catch (const HostExit&) {
      run.status = 0;
    } catch (const RuntimeError&) {
      run.status = kErrorExitStatus;
    }
    run.session = std::make_unique<GameSession>(game->session);
    run.speaker = host.speaker;
    run.end = host.now();
  }
  run.screens = readScreenDumps(folder, actions);
  return run;
}

// A folder holding the game's own "Levels.dat".
struct LevelsFolder : GameFolder {
  LevelsFolder() { copyFromGame("Levels.dat"); }
};

// The text of `length` cells from (row, column), read back by matching the
// font's glyphs; '?' for a cell that shows no glyph.
inline std::string textAt(const Picture& p, int row, int column, int length) {
  std::string text;
  for (int col = column; col < column + length; ++col) {
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      bool same = true;
      for (int dy = 0; dy < 8 && same; ++dy) {
        const auto bits = testFont()[static_cast<std::size_t>(code)][static_cast<std::size_t>(dy)];
        for (int dx = 0; dx < 8 && same; ++dx) {
          same = (pixelAt(p, 8 * (col - 1) + dx, 8 * (row - 1) + dy) != 0) == ((bits & (0x80 >> dx)) != 0);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

// Whether some row of the picture shows `text`.
inline bool showsText(const Picture& p, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (textAt(p, row, 1, 40).find(text) != std::string::npos) return true;
  }
  return false;
}

// Cell pixel positions.
constexpr int cellX(int column) { return 5 * column; }
constexpr int cellY(int row) { return 5 * row; }

// A head bead in `color` at cell (column, row): the 3-pixel edges and the
// 3 x 3 interior; the corners keep `corner`.
inline bool beadAt(const Picture& p, int column, int row, int color, int corner = 0) {
  const int x = cellX(column), y = cellY(row);
  for (int dy = 0; dy < 5; ++dy) {
    for (int dx = 0; dx < 5; ++dx) {
      const bool isCorner = (dx == 0 || dx == 4) && (dy == 0 || dy == 4);
      if (pixelAt(p, x + dx, y + dy) != (isCorner ? corner : color)) return false;
    }
  }
  return true;
}

// The colour of a bead's centre.
inline int beadColor(const Picture& p, int column, int row) { return pixelAt(p, cellX(column) + 2, cellY(row) + 2); }

// The 12 apple pixels of a cell, as offsets from its top-left pixel.
inline constexpr int kApplePixels[12][2] = {{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2},
                                            {1, 3}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}};

// Whether cell (column, row) shows the apple: its 12 pixels in colour 12,
// the other 13 in `rest`.
inline bool appleAt(const Picture& p, int column, int row, int rest = 0) {
  bool apple[5][5] = {};
  for (const auto& a : kApplePixels) apple[a[1]][a[0]] = true;
  for (int dy = 0; dy < 5; ++dy) {
    for (int dx = 0; dx < 5; ++dx) {
      if (pixelAt(p, cellX(column) + dx, cellY(row) + dy) != (apple[dy][dx] ? 12 : rest)) return false;
    }
  }
  return true;
}

// The cells showing an apple (any 12-pixel pattern in colour 12).
inline std::vector<std::pair<int, int>> appleCells(const Picture& p) {
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= 38; ++r) {
    for (int c = 1; c <= 63; ++c) {
      int n = 0;
      for (const auto& a : kApplePixels) n += pixelAt(p, cellX(c) + a[0], cellY(r) + a[1]) == 12;
      if (n == 12) cells.emplace_back(c, r);
    }
  }
  return cells;
}

// The first `n` random cells that placeApple tries in a game started at
// once with START: drawn from the seed the clock gives at `startTime`.
inline std::vector<std::pair<int, int>> randomCells(Hundredths startTime, int n) {
  static HeadlessHost host({}, 0);
  static Pc pc(host, testFont());
  pc.randomSeed = kRandomSeedAtStart;
  seedRandom(pc, static_cast<float>(static_cast<double>(startTime) / 100.0));
  std::vector<std::pair<int, int>> cells;
  for (int i = 0; i < n; ++i) {
    const int column = static_cast<int>(std::floor(randomUnit(pc) * 61.0f + 2.0f));
    const int row = static_cast<int>(std::floor(randomUnit(pc) * 36.0f + 2.0f));
    cells.emplace_back(column, row);
  }
  return cells;
}

// The first apple on level 1, whose interior is open: the first try passes.
inline std::pair<int, int> firstApple(Hundredths startTime) { return randomCells(startTime, 1)[0]; }

// A start time whose first apple passes `wanted`, searched from noon on.
inline Hundredths startTimeWithFirstApple(const std::function<bool(int column, int row)>& wanted) {
  for (Hundredths t = kNoon;; ++t) {
    const auto [c, r] = firstApple(t);
    if (wanted(c, r)) return t;
  }
}

// A level as 38 rows of 63 cells: '.' floor, '#' wall, a digit another value.
using LevelRows = std::vector<std::string>;

// One of the game's level sources.
inline LevelRows sourceLevel(int n) {
  std::ifstream in(std::string(TMZ_SOURCE_DIR) + "/data/levels/level" + std::to_string(n) + ".txt");
  LevelRows rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// A level walled at its border with every other cell `inside`.
inline LevelRows walledLevel(char inside) {
  LevelRows rows(38, std::string(63, '#'));
  for (int r = 1; r < 37; ++r) rows[r] = "#" + std::string(61, inside) + "#";
  return rows;
}

inline int cellValue(const LevelRows& level, int column, int row) {
  const char c = level[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  return c == '#' ? 1 : c == '.' ? 0 : c - '0';
}

// A level's source text: its rows, each ended by a line feed.
inline std::string sourceText(const LevelRows& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

// Levels in the file format: a row of comma-separated numbers per line.
inline std::string levelsFileText(const std::vector<LevelRows>& levels) {
  std::string text;
  for (const LevelRows& level : levels) {
    for (int r = 1; r <= 38; ++r) {
      for (int c = 1; c <= 63; ++c) text += (c > 1 ? "," : "") + std::to_string(cellValue(level, c, r));
      text += "\r\n";
    }
  }
  return text;
}

// A start time whose first apple lies away from the start cell and the
// cells above and below it, where the tests steer.
inline Hundredths appleAwayFromStart() {
  return startTimeWithFirstApple([](int column, int row) { return column > 8 || row > 12; });
}

// Script time as machine time.
constexpr MachineTime ms(std::uint64_t milliseconds) { return millisecondsToCycles(milliseconds); }

}  // namespace tmz::test
