// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the level source reader: any bytes give a level of 38 x 63 cells
// and faults that lie on the text's lines, or no fault only for a source
// that reads back as the same rows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "levels/level_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tmz::levels::LevelSource source = tmz::levels::readLevelSource(text);
  if (source.level.cells.size() != static_cast<std::size_t>(tmz::levels::kCells)) std::abort();
  for (const tmz::levels::SourceProblem& p : source.problems) {
    if (p.line < 1 || p.line > tmz::levels::kRows + 1 || p.column < 1 || p.column > tmz::levels::kColumns + 1) {
      std::abort();
    }
    if (p.message.empty()) std::abort();
  }
  if (source.problems.empty()) {
    // A clean source is 38 rows of 63 cell characters, and nothing else but
    // line ends and blank lines at the end.
    std::size_t at = 0;
    for (int row = 1; row <= tmz::levels::kRows; ++row) {
      for (int column = 1; column <= tmz::levels::kColumns; ++column, ++at) {
        if (at >= text.size()) std::abort();
        const int value = tmz::levels::sourceCellValue(text[at]);
        if (value != source.level.cells[tmz::levels::cellIndex({column, row})]) std::abort();
      }
      if (at < text.size() && text[at] == '\r') ++at;
      if (row < tmz::levels::kRows && (at >= text.size() || text[at++] != '\n')) std::abort();
    }
    if (text.substr(at).find_first_not_of(" \t\r\n") != std::string_view::npos) std::abort();
  }
  return 0;
}
