// The shipped "Levels.dat": nine levels, read back with the game's own
// number reader, that meet the rules of play; and the tool that builds it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/play_field.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"
#include "support/game_folder.h"
#include "support/level_rows.h"
#include "support/test_pc.h"

namespace tmz::test {
namespace {

using Grid = std::vector<int>;  // gridIndex(column, row), index 0 unused

std::vector<Grid> readShippedLevels() {
  LevelsFolder folder;
  TestPc t;
  Pc& pc = *t;
  openForInput(pc, "Levels.dat");
  std::vector<Grid> levels(9, Grid(2395, 0));
  for (Grid& g : levels) {
    for (int i = 1; i <= 2394; ++i) g[static_cast<std::size_t>(i)] = readNumber(pc);
  }
  // Nothing follows the ninth level.
  try {
    readNumber(pc);
    ADD_FAILURE() << "more than nine levels";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code, ErrorCode::InputPastEndOfFile);
  }
  closeFile(pc);
  return levels;
}

int at(const Grid& g, int column, int row) { return g[static_cast<std::size_t>(gridIndex(column, row))]; }

// Floor cells that cannot be reached from the start cell.
int unreachableFloor(const Grid& g) {
  std::set<int> seen{gridIndex(4, 8)};
  std::vector<std::pair<int, int>> todo{{4, 8}};
  while (!todo.empty()) {
    const auto [c, r] = todo.back();
    todo.pop_back();
    for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nc = c + dc, nr = r + dr;
      if (insideField(nc, nr) && at(g, nc, nr) == 0 && seen.insert(gridIndex(nc, nr)).second) todo.emplace_back(nc, nr);
    }
  }
  int floor = 0;
  for (int i = 1; i <= 2394; ++i) floor += g[static_cast<std::size_t>(i)] == 0;
  return floor - static_cast<int>(seen.size());
}

TEST(Levels, ShippedFileHoldsNineLevelsFitForPlay) {
  const std::vector<Grid> levels = readShippedLevels();
  int wallsBefore = 0;
  for (int n = 1; n <= 9; ++n) {
    const Grid& g = levels[static_cast<std::size_t>(n - 1)];
    const LevelRows source = sourceLevel(n);
    int walls = 0, appleCells = 0;
    for (int r = 1; r <= 38; ++r) {
      for (int c = 1; c <= 63; ++c) {
        const int v = at(g, c, r);
        ASSERT_TRUE(v == 0 || v == 1) << "level " << n << " cell " << c << "," << r;
        ASSERT_EQ(v, cellValue(source, c, r)) << "level " << n << " is built from its source";
        const bool border = r == 1 || r == 38 || c == 1 || c == 63;
        if (border) {
          EXPECT_EQ(v, 1) << "level " << n << " border at " << c << "," << r;
        }
        walls += v == 1;
        appleCells += !border && v == 0;
      }
    }
    // A clear run from the start cell to the right.
    for (int c = 4; c <= 12; ++c) EXPECT_EQ(at(g, c, 8), 0) << "level " << n << " column " << c;
    EXPECT_GT(appleCells, 2196 / 2) << "level " << n;
    EXPECT_EQ(unreachableFloor(g), 0) << "level " << n;
    // An open field first, then more walls with every level.
    if (n == 1) {
      EXPECT_EQ(walls, 2 * 63 + 2 * 36);
    }
    EXPECT_GT(walls, wallsBefore) << "level " << n;
    wallsBefore = walls;
  }
}

std::filesystem::path makeLevelsTool() {
  return std::filesystem::path(TMZ_GAME_DIR).parent_path() / "tools" / "make_levels";
}

std::string rowsText(const LevelRows& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

int runTool(const GameFolder& folder, const std::string& sources) {
  const std::string command = makeLevelsTool().string() + " out.dat " + sources + " 2> err.txt";
  (void)folder;
  return WEXITSTATUS(std::system(command.c_str()));
}

TEST(MakeLevels, BuildsTheNumberFileFromSources) {
  GameFolder folder;
  LevelRows a = walledLevel('.'), b = walledLevel('.');
  b[20][30] = '#';
  b[21][30] = '7';
  folder.write("a.txt", rowsText(a));
  folder.write("b.txt", rowsText(b));
  ASSERT_EQ(runTool(folder, "a.txt b.txt"), 0) << folder.read("err.txt");
  // A row of comma-separated numbers per line, ended by CR LF; ten columns
  // to a piece.
  const std::string wall =
      "1,1,1,1,1,1,1,1,1,1,"
      "1,1,1,1,1,1,1,1,1,1,"
      "1,1,1,1,1,1,1,1,1,1,"
      "1,1,1,1,1,1,1,1,1,1,"
      "1,1,1,1,1,1,1,1,1,1,"
      "1,1,1,1,1,1,1,1,1,1,"
      "1,1,1\r\n";
  const std::string open =
      "1,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,1\r\n";
  const std::string wallAt31 =
      "1,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "1,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,1\r\n";
  const std::string sevenAt31 =
      "1,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "7,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,0,0,0,"
      "0,0,1\r\n";
  const auto opens = [&open](int n) {
    std::string rows;
    for (int i = 0; i < n; ++i) rows += open;
    return rows;
  };
  const std::string levelA = wall + opens(36) + wall;
  const std::string levelB = wall + opens(19) + wallAt31 + sevenAt31 + opens(15) + wall;
  EXPECT_EQ(folder.read("out.dat"), levelA + levelB);
}

TEST(MakeLevels, RejectsAMalformedSourceWithFileLineAndColumn) {
  struct Case {
    std::function<void(LevelRows&)> spoil;
    const char* where;
  };
  const Case cases[] = {
      {[](LevelRows& l) { l[2][4] = 'x'; }, "bad.txt:3:5: "},
      {[](LevelRows& l) { l[9].pop_back(); }, "bad.txt:10:63: "},
      {[](LevelRows& l) { l[4] += "."; }, "bad.txt:5:64: "},
      {[](LevelRows& l) { l.pop_back(); }, "bad.txt:38:1: "},
      {[](LevelRows& l) { l.push_back(l.back()); }, "bad.txt:39:1: "},
      {[](LevelRows& l) { l[0][19] = '.'; }, "bad.txt:1:20: "},
      {[](LevelRows& l) { l[7][3] = '#'; }, "bad.txt:8:4: "},
  };
  for (const Case& c : cases) {
    GameFolder folder;
    LevelRows rows = walledLevel('.');
    c.spoil(rows);
    folder.write("good.txt", rowsText(walledLevel('.')));
    folder.write("bad.txt", rowsText(rows));
    EXPECT_NE(runTool(folder, "good.txt bad.txt"), 0) << c.where;
    EXPECT_EQ(folder.read("err.txt").rfind(c.where, 0), 0u) << folder.read("err.txt");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.dat")) << c.where;
  }
}

}  // namespace
}  // namespace tmz::test
