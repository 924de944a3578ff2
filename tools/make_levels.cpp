// Builds "Levels.dat" from the level sources.
//
//   make_levels OUTPUT SOURCE...
//
// Each source is 38 lines of 63 characters, one per cell: '.' open floor,
// '#' wall, or a digit for that cell value. Every level must be walled along
// its border and leave its start cell (column 4, row 8) open. The output holds
// the levels one after another, one row of comma-separated numbers per line,
// lines ended by CR LF. A malformed source is reported as FILE:LINE:COLUMN
// and no output is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 63;
constexpr int kRows = 38;
constexpr int kStartColumn = 4, kStartRow = 8;

struct SourceError {
  std::string message;
};

[[noreturn]] void fail(const std::string& file, int line, int column, const std::string& what) {
  throw SourceError{file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what};
}

std::string shown(char c) {
  if (c >= 32 && c < 127) return std::string("'") + c + "'";
  return "character " + std::to_string(static_cast<unsigned char>(c));
}

using Level = std::vector<std::vector<int>>;  // [row][column], both from 0

int cellValue(char c) {
  if (c == '.') return 0;
  if (c == '#') return 1;
  if (c >= '0' && c <= '9') return c - '0';
  return -1;
}

Level readLevel(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SourceError{file + ": cannot be read"};
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  Level level;
  std::size_t at = 0;
  int line = 0;
  while (at < text.size()) {
    ++line;
    std::size_t end = text.find('\n', at);
    std::string row = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (line > kRows) fail(file, line, 1, "more than " + std::to_string(kRows) + " rows");
    std::vector<int> cells;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      if (column > kColumns) fail(file, line, column, "row longer than " + std::to_string(kColumns) + " cells");
      const int v = cellValue(row[i]);
      if (v < 0) fail(file, line, column, shown(row[i]) + " is not a cell ('.' floor, '#' wall, or a digit)");
      cells.push_back(v);
    }
    if (static_cast<int>(cells.size()) < kColumns) {
      fail(file, line, static_cast<int>(cells.size()) + 1,
           "row has " + std::to_string(cells.size()) + " cells, not " + std::to_string(kColumns));
    }
    level.push_back(cells);
  }
  if (static_cast<int>(level.size()) < kRows) {
    fail(file, line + 1, 1, "level has " + std::to_string(level.size()) + " rows, not " + std::to_string(kRows));
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const bool border = r == 0 || r == kRows - 1 || c == 0 || c == kColumns - 1;
      if (border && level[r][c] != 1) fail(file, r + 1, c + 1, "the border must be wall ('#')");
    }
  }
  if (level[kStartRow - 1][kStartColumn - 1] != 0) {
    fail(file, kStartRow, kStartColumn, "the start cell must be open floor ('.')");
  }
  return level;
}

void writeLevels(const std::string& output, const std::vector<Level>& levels) {
  std::ostringstream out;
  for (const Level& level : levels) {
    for (const std::vector<int>& row : level) {
      for (int c = 0; c < kColumns; ++c) out << (c ? "," : "") << row[c];
      out << "\r\n";
    }
  }
  // Written beside the target and renamed, so a failed build leaves no
  // half-written file behind.
  const std::string partial = output + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) throw SourceError{partial + ": cannot be written"};
  }
  std::filesystem::rename(partial, output);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_levels OUTPUT SOURCE...\n";
    return 2;
  }
  try {
    std::vector<Level> levels;
    for (int i = 2; i < argc; ++i) levels.push_back(readLevel(argv[i]));
    writeLevels(argv[1], levels);
  } catch (const SourceError& e) {
    std::cerr << e.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "make_levels: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
