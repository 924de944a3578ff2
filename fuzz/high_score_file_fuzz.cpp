// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the "High.dat" loader on whole files: any bytes load, or end in
// "Input past end of file" or "Overflow"; the name is refused exactly when
// a code lies outside 0..255; and a loaded record saved again is written
// exactly as a save writes it and loads back the same, unless the score,
// rounded to a single, falls below the record, which then stays.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_pc.h"
#include "presentation/run_time_error.h"
#include "screens/high_score_file.h"

namespace {

// Eleven lines of a number text and one blank, each ended by CR LF.
bool writtenAsASave(const std::string& bytes) {
  std::size_t at = 0;
  for (int line = 0; line < 11; ++line) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos || end - at < 3 || bytes[end - 1] != ' ') return false;
    if (bytes[at] != ' ' && bytes[at] != '-') return false;
    at = end + 2;
  }
  return at == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tmz::fuzz::FuzzPc fuzz;
  tmz::Pc& pc = *fuzz.pc;
  auto& files = fuzz.host.memory.contents;
  files[tmz::kHighScoreFile] = std::string(reinterpret_cast<const char*>(data), size);
  tmz::HighScoreEntry entry;
  try {
    tmz::loadHighScore(pc, entry);
  } catch (const tmz::RuntimeError& error) {
    if (error.code != tmz::ErrorCode::InputPastEndOfFile && error.code != tmz::ErrorCode::Overflow) std::abort();
    return 0;
  }
  if (pc.file.mode != tmz::FileChannel::Mode::Closed) std::abort();
  if (entry.highScore % 5 != 0) std::abort();

  bool outside = false;
  for (const std::int16_t code : entry.nameCodes) outside = outside || code < 0 || code > 255;
  std::string name;
  try {
    name = tmz::highName(entry);
  } catch (const tmz::RuntimeError& error) {
    if (error.code != tmz::ErrorCode::IllegalFunctionCall || !outside) std::abort();
    return 0;
  }
  if (outside || name.size() != 10) std::abort();

  // A save keeps the stored record when the new score does not reach it,
  // as a score past a single's 24 bits can, rounded to a single.
  const std::string before = files[tmz::kHighScoreFile];
  const auto score = static_cast<float>(entry.highScore);
  tmz::saveHighScore(pc, name, score);
  if (static_cast<double>(score) < static_cast<double>(entry.highScore)) {
    if (files[tmz::kHighScoreFile] != before) std::abort();
    return 0;
  }
  if (!writtenAsASave(files[tmz::kHighScoreFile])) std::abort();
  // Scores that a single holds exactly come back the same; a larger one
  // comes back rounded to seven digits, which may no longer fit.
  const bool exact = entry.highScore > -16777216 && entry.highScore < 16777216;
  tmz::HighScoreEntry again;
  try {
    tmz::loadHighScore(pc, again);
  } catch (const tmz::RuntimeError& error) {
    if (exact || error.code != tmz::ErrorCode::Overflow) std::abort();
    return 0;
  }
  if (again.nameCodes != entry.nameCodes || (exact && again.highScore != entry.highScore)) std::abort();
  return 0;
}
