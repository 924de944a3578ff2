// SPDX-License-Identifier: GPL-3.0-or-later
// Builds "Levels.dat" from the level sources, or only checks them.
//
//   make_levels OUTPUT SOURCE...
//   make_levels --check SOURCE...
//
// Each source is 38 lines of 63 characters, one per cell (see
// data/levels/README.md). The tool prints each level's figures: how far
// apart apples land and how many land out of reach at speeds 1, 5 and 8.
// It reports every fault of every source as FILE:LINE:COLUMN: message, and
// writes nothing when there is any. The output holds the levels one after
// another, one row of comma-separated numbers per line, lines ended by CR LF.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "levels/level_checks.h"
#include "levels/level_figures.h"
#include "levels/level_source.h"

namespace {

using namespace tmz::levels;

struct Source {
  std::string file;
  Level level;
};

std::string located(const std::string& file, int line, int column, const std::string& message) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// One line per level: its apple cells, the mean and longest path between
// two apples, and the share of apples out of reach at each speed, with the
// steps the worm makes in an apple's life at that speed.
void printFigures(const std::vector<Source>& sources, const std::vector<LevelFigures>& figures) {
  std::printf("       apple   path (steps)   out of reach at speed (steps in an apple's life)\n");
  std::printf("level  cells   mean longest");
  for (int speed : kFigureSpeeds) std::printf("  %d (%4d)", speed, stepsWithinAppleLife(speed));
  std::printf("\n");
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const LevelFigures& f = figures[i];
    std::printf("%5zu  %5d  %5.1f  %6d", i + 1, f.appleCells, f.meanPath, f.longestPath);
    for (double share : f.outOfReach) std::printf("  %6.2f %%", 100 * share);
    std::printf("  %s\n", sources[i].file.c_str());
  }
  std::fflush(stdout);
}

std::string levelsText(const std::vector<Source>& sources) {
  std::ostringstream out;
  for (const Source& s : sources) {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        out << (column > 1 ? "," : "") << valueAt(s.level, {column, row});
      }
      out << "\r\n";
    }
  }
  return out.str();
}

// Written beside the target and renamed, so a failed build leaves no
// half-written file behind.
bool writeFile(const std::string& output, const std::string& text) {
  const std::string partial = output + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
      std::cerr << partial << ": cannot be written\n";
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, output, error);
  if (error) {
    std::cerr << output << ": cannot be written: " << error.message() << "\n";
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool checkOnly = !args.empty() && args[0] == "--check";
  if (args.size() < 2) {
    std::cerr << "usage: make_levels OUTPUT SOURCE...\n       make_levels --check SOURCE...\n";
    return 2;
  }
  const std::string output = checkOnly ? std::string() : args[0];

  std::vector<Source> sources;
  int faults = 0;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& file = args[i];
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << file << ": cannot be read\n";
      ++faults;
      continue;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    LevelSource read = readLevelSource(text);
    for (const SourceProblem& p : read.problems) std::cerr << located(file, p.line, p.column, p.message) << "\n";
    faults += static_cast<int>(read.problems.size());
    sources.push_back({file, std::move(read.level)});
  }
  const bool readCleanly = faults == 0;
  const int given = static_cast<int>(args.size()) - 1;
  if (given != kLevelCount) {
    std::cerr << "make_levels: " << given << (given == 1 ? " level source" : " level sources")
              << " given; the game plays " << kLevelCount << ", one after another\n";
    ++faults;
  }

  // The figures mean something only when every level reads cleanly.
  if (readCleanly) {
    std::vector<LevelFigures> figures;
    for (const Source& s : sources) figures.push_back(levelFigures(s.level));
    printFigures(sources, figures);
    for (const LevelProblem& p : checkLevels(figures)) {
      const std::string& file = sources[static_cast<std::size_t>(p.level - 1)].file;
      std::cerr << located(file, p.at.row, p.at.column, p.message) << "\n";
      ++faults;
    }
  }
  if (faults > 0) {
    std::cerr << "make_levels: " << faults << (faults == 1 ? " fault" : " faults")
              << (checkOnly ? "" : ", nothing written") << "\n";
    return 1;
  }
  if (checkOnly) return 0;
  return writeFile(output, levelsText(sources)) ? 0 : 1;
}
