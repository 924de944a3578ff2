// SPDX-License-Identifier: GPL-3.0-or-later
// The tool that builds "Levels.dat" from the level sources: what it writes,
// and every fault it reports instead.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "support/game_folder.h"
#include "support/level_rows.h"

namespace tmz::test {
namespace {

// parent_path() drops the last component, so TMZ_GAME_DIR must not end in a slash: "a/game" leads
// to "a/tools/make_levels", "a/game/" to "a/game/tools/make_levels".
std::filesystem::path makeLevelsTool() {
  return std::filesystem::path(TMZ_GAME_DIR).parent_path() / "tools" / "make_levels";
}

// Runs the tool through the shell and gives its exit status. The names in `arguments` and the two
// redirections are relative, so the working directory must be the test's GameFolder, from which
// the tests read table.txt and err.txt back. The shell splits `arguments` at blanks, so file names
// must have none. A tool the shell cannot find gives 127, which matches neither status the tests
// expect.
int runTool(const std::string& arguments) {
  const std::string command = makeLevelsTool().string() + " " + arguments + " >table.txt 2>err.txt";
  return WEXITSTATUS(std::system(command.c_str()));
}

// A small level that is quick to measure: floor from the start cell to the
// right, walls elsewhere.
LevelRows strip() {
  LevelRows rows = walledLevel('#');
  // Index 7 is row 8 and indexes 1 to 11 are columns 2 to 12, which takes in the start cell at
  // column 4, row 8. Eleven cells in a line make the longest path 10 steps.
  rows[7].replace(1, 11, std::string(11, '.'));
  return rows;
}

// Floor rows 8 and 10 joined at the right: one corridor of 123 cells.
LevelRows twoRowCorridor() {
  LevelRows rows = walledLevel('#');
  rows[7] = rows[9] = "#" + std::string(61, '.') + "#";
  // Index 61 is column 62. With this single joint the cells form one line of 61 + 1 + 61, so the
  // longest path is 122 steps, from column 2 of row 8 to column 2 of row 10.
  rows[8][61] = '.';
  return rows;
}

// A line feed at the very end adds no empty last entry, and empty text gives an empty list, so the
// sizes can be compared directly.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Rows of "Levels.dat" as the tool writes them: the cells' numbers
// separated by commas, each row ended by CR LF; ten columns to a piece.
constexpr std::string_view kWallRow =
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1\r\n";
// A border row's wall at both ends and 61 floor cells between: '#' is written as 1 and '.' as 0.
constexpr std::string_view kOpenRow =
    "1,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,1\r\n";
// Floor in columns 2 to 12.
constexpr std::string_view kStripRow =
    "1,0,0,0,0,0,0,0,0,0,"
    "0,0,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,1,1,1,1,1,"
    "1,1,1\r\n";
// The fourth piece begins at column 31, which is index 30 of a source row.
constexpr std::string_view kWallAt31Row =
    "1,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "1,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,1\r\n";
// A digit in the source is written as that same number, not as the 1 of a plain wall.
constexpr std::string_view kSevenAt31Row =
    "1,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "7,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,"
    "0,0,1\r\n";

// `n` rows the same.
std::string repeated(int n, std::string_view row) {
  std::string text;
  for (int i = 0; i < n; ++i) text += row;
  return text;
}

// The sources are ordered by their longest paths, 10 steps for the strips and 95 for the open
// level, because the tool refuses a level whose longest path is longer than the next one's.
TEST(MakeLevels, BuildsTheNumberFileFromNineSourcesAndPrintsTheirFigures) {
  GameFolder folder;
  const LevelRows open = walledLevel('.');
  LevelRows marked = walledLevel('.');
  marked[20][30] = '#';
  marked[21][30] = '7';
  std::string crlf;
  for (const std::string& r : open) crlf += r + "\r\n";
  folder.write("strip.txt", sourceText(strip()));
  folder.write("open.txt", crlf + "\r\n\n");  // CR LF lines, then blank lines at the end
  folder.write("marked.txt", sourceText(marked));
  std::string sources;
  for (int i = 0; i < 7; ++i) sources += " strip.txt";
  ASSERT_EQ(runTool("out.dat" + sources + " open.txt marked.txt"), 0) << folder.read("err.txt");
  // 7 + 1 + 30 rows make the 38 of a level; the other two expected levels add up to 38 as well.
  const std::string stripLevel = repeated(7, kWallRow) + std::string(kStripRow) + repeated(30, kWallRow);
  const std::string openLevel = std::string(kWallRow) + repeated(36, kOpenRow) + std::string(kWallRow);
  const std::string markedLevel = std::string(kWallRow) + repeated(19, kOpenRow) + std::string(kWallAt31Row) +
                                  std::string(kSevenAt31Row) + repeated(15, kOpenRow) + std::string(kWallRow);
  // The levels follow one another with no separator, and the blank lines that end open.txt add no
  // rows.
  EXPECT_EQ(folder.read("out.dat"), repeated(7, stripLevel) + openLevel + markedLevel);
  const std::vector<std::string> table = lines(folder.read("table.txt"));
  // Two lines stand ahead of the nine levels, so level n is at index n + 1.
  ASSERT_EQ(table.size(), 11u);
  // Eleven cells, mean distance, longest path. The mean includes a cell paired with itself: for 11
  // cells in a line it is 120 / 33 = 3.6.
  EXPECT_EQ(table[2], "    1     11    3.6      10    0.00 %    0.00 %    0.00 %  strip.txt");
  // 61 by 36 cells are 2196, and corner to corner is 60 + 35 = 95 steps.
  EXPECT_EQ(table[9], "    8   2196   32.3      95    0.00 %    0.00 %    0.00 %  open.txt");
}

TEST(MakeLevels, ReportsEveryFaultAtItsFileLineAndColumnAndWritesNothing) {
  LevelRows box = walledLevel('.');
  // A block of wall over rows 20 to 23 and columns 40 to 44. The next two lines hollow out columns
  // 41 to 43 of rows 21 and 22, which gives six floor cells cut off from the start cell.
  for (std::size_t r = 19; r <= 22; ++r) box[r].replace(39, 5, "#####");
  box[20].replace(40, 3, "...");
  box[21].replace(40, 3, "...");
  LevelRows threeRows = twoRowCorridor();
  // A third floor row joined at the left makes a winding line of 185 cells, 184 steps long. Of the
  // 185 * 185 ordered pairs, 3080 lie more than 129 steps apart, which is 9.00 %.
  threeRows[11] = "#" + std::string(61, '.') + "#";
  threeRows[10][1] = '.';
  const std::string notACell = " is not a cell ('.' floor, '#' wall, or a digit)";
  struct Case {
    const char* name;
    // Null where the fault lies in the arguments; bad.txt is then a plain strip.
    std::function<void(LevelRows&)> spoil;  // made to strip()
    std::string arguments;                  // bad.txt is the spoilt source, g.txt a good one
    std::vector<std::string> faults;
  };
  // Eight good sources leave the ninth place to bad.txt, where no next level follows to be
  // compared with it. The case about a level harder than the next puts bad.txt first instead.
  const std::string eightGood = "g.txt g.txt g.txt g.txt g.txt g.txt g.txt g.txt";
  const Case cases[] = {
      {"several faults in one source",
       [](LevelRows& l) {
         // Indexes count from 0 and the reported positions from 1, so [2][4] is 3:5. The tab is
         // reported by its character number, and the shortened row at the first column it lacks.
         l[2][4] = 'x';
         l[2][9] = '\t';
         l[9].pop_back();
       },
       eightGood + " bad.txt",
       {"bad.txt:3:5: 'x'" + notACell, "bad.txt:3:10: character 9" + notACell,
        "bad.txt:10:63: row has 62 cells, not 63"}},
      {"long row",
       [](LevelRows& l) { l[4] += "."; },
       eightGood + " bad.txt",
       {"bad.txt:5:64: row longer than 63 cells"}},
      {"missing row",
       [](LevelRows& l) { l.pop_back(); },
       eightGood + " bad.txt",
       {"bad.txt:38:1: level has 37 rows, not 38"}},
      {"extra row",
       [](LevelRows& l) { l.push_back(l.back()); },
       eightGood + " bad.txt",
       {"bad.txt:39:1: more than 38 rows"}},
      {"blank line inside",
       [](LevelRows& l) {
         // An open level is needed here: the blank line pushes an open row into place 38, where
         // the border is checked, and the real bottom wall to 39. In a strip the pushed row would
         // be wall and give no border fault.
         l = walledLevel('.');
         l.insert(l.begin() + 20, "");
       },
       eightGood + " bad.txt",
       {"bad.txt:21:1: row has 0 cells, not 63", "bad.txt:38:2: the border must be wall ('#'), columns 2 to 62",
        "bad.txt:39:1: more than 38 rows"}},
      {"gaps in the border",
       [](LevelRows& l) {
         // A digit in the border is a fault just as floor is, though digits are allowed as cells
         // inside.
         l[0][19] = '.';
         l[20][62] = '2';
       },
       eightGood + " bad.txt",
       {"bad.txt:1:20: the border must be wall ('#')", "bad.txt:21:63: the border must be wall ('#')"}},
      {"start cell walled",
       [](LevelRows& l) { l[7][3] = '#'; },
       eightGood + " bad.txt",
       {"bad.txt:8:4: the start cell must be open floor ('.')"}},
      {"floor out of reach",
       [&](LevelRows& l) { l = box; },
       eightGood + " bad.txt",
       {"bad.txt:21:41: 6 floor cells cannot be reached from the start cell (column 4, row 8), this one first"}},
      {"apples out of reach at speed 1",
       [&](LevelRows& l) { l = threeRows; },
       eightGood + " bad.txt",
       {"bad.txt:8:2: 9.00 % of apples land more than 129 steps away, out of reach at speed 1 (at most 1.00 % may); "
        "the longest path, 184 steps, runs from here to column 62, row 12"}},
      {"a level harder than the next",
       [](LevelRows& l) { l = twoRowCorridor(); },
       "bad.txt " + eightGood,
       {"bad.txt:8:2: the longest path, 122 steps, runs from here to column 2, row 10, longer than level 2's 10: "
        "the longest path may not shrink from one level to the next"}},
      {"eight levels", nullptr, eightGood, {"make_levels: 8 level sources given; the game plays 9, one after another"}},
      {"no such file", nullptr, eightGood + " missing.txt", {"missing.txt: cannot be read"}},
  };
  // A fresh folder for each case, so that an out.dat left by one could not be taken for the output
  // of another.
  for (const Case& c : cases) {
    GameFolder folder;
    LevelRows rows = strip();
    if (c.spoil) c.spoil(rows);
    folder.write("g.txt", sourceText(strip()));
    folder.write("bad.txt", sourceText(rows));
    EXPECT_EQ(runTool("out.dat " + c.arguments), 1) << c.name;
    std::vector<std::string> want = c.faults;
    // The closing line counts the faults, with the singular for one. Comparing the whole list also
    // catches extra faults and a wrong order.
    want.push_back("make_levels: " + std::to_string(c.faults.size()) + (c.faults.size() == 1 ? " fault" : " faults") +
                   ", nothing written");
    EXPECT_EQ(lines(folder.read("err.txt")), want) << c.name;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.dat")) << c.name;
  }
}

}  // namespace
}  // namespace tmz::test
