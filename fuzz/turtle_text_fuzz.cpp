// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the turtle-graphics interpreter: any text draws, or stops with
// "Illegal function call" after drawing what came before; the palette is
// never touched; and the text in upper case draws the very same pixels and
// leaves the pen in the same state, letters being read without case.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_pc.h"
#include "presentation/run_time_error.h"
#include "presentation/turtle.h"

namespace {

// Draws `text`; true when it ended in its run-time error, which must be
// "Illegal function call".
bool draw(tmz::Pc& pc, std::string_view text) {
  try {
    tmz::drawCommands(pc, text);
    return false;
  } catch (const tmz::RuntimeError& error) {
    if (error.code != tmz::ErrorCode::IllegalFunctionCall) std::abort();
    return true;
  }
}

bool samePen(const tmz::Pen& a, const tmz::Pen& b) {
  return a.x == b.x && a.y == b.y && a.fx == b.fx && a.fy == b.fy && a.color == b.color && a.angleSet == b.angleSet &&
         a.a == b.a && a.b == b.b && a.c == b.c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tmz::fuzz::FuzzPc lower, upper;
  const auto palette = lower.pc->display.palette;
  const bool failed = draw(*lower.pc, text);
  if (draw(*upper.pc, tmz::fuzz::upperCase(text)) != failed) std::abort();
  if (lower.pc->display.pixels != upper.pc->display.pixels) std::abort();
  if (!samePen(lower.pc->pen, upper.pc->pen)) std::abort();
  if (lower.pc->display.palette != palette) std::abort();
  return 0;
}
