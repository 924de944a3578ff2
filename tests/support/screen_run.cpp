/*
 * Runs the game on a headless host from a chosen entry point and gathers what it left behind.
 * runFrom parses the script, builds host, PC and game on top of each other, and lets runEntries
 * pass control from entry to entry until the exit entry or an exception ends the run. Settings and
 * session are copied while the game still lives; the screens are read from the folder afterwards.
 * The reading functions turn those screens back into text.
 */
#include "support/screen_run.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "host/posix_files.h"
#include "host/script.h"
#include "play/play_entries.h"
#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "screens/screen_entries.h"
#include "shell/run_game.h"
#include "shell/shell_entries.h"

namespace tmz::test {
namespace {

// An exit requested through HostExit counts as a normal end with status 0; only a RuntimeError
// gives kErrorExitStatus.
int runEntries(Game& game, Entry start, const std::function<void(Game&)>& prepare) {
  try {
    startUp(game);
    if (prepare) prepare(game);
    Entry next = start;
    while (next != Entry::Exit) next = runEntry(game, next);
    return 0;
  } catch (const RuntimeError& error) {
    // The report can itself end in HostExit, which is swallowed here so that the error status is
    // still returned.
    try {
      showErrorReport(game.pc, error);
    } catch (const HostExit&) {
    }
    return kErrorExitStatus;
  } catch (const HostExit&) {
    return 0;
  }
}

}  // namespace

ScreenRun runFrom(const GameFolder& folder, Entry start, const std::function<void(Game&)>& prepare,
                  std::string_view script, Files* files) {
  std::vector<ScriptAction> actions = parseScript(script, "test script");
  ScreenRun run;
  {
    PosixFiles folderFiles;
    HeadlessHost host(actions, 12 * 360000, files ? *files : folderFiles);
    // The PC refers to the host and the game to the PC, so this order also makes them go away in
    // reverse.
    auto pc = std::make_unique<Pc>(host, testFont());
    auto game = std::make_unique<Game>(*pc);
    run.status = runEntries(*game, start, prepare);
    run.settings = game->settings;
    run.session = game->session;
  }
  run.screens = readScreenDumps(folder, actions);
  return run;
}

void bufferKey(Game& game, unsigned char charCode, unsigned char scanCode) {
  game.pc.keyboard.buffer.push_back({charCode, scanCode});
}

// Matches against testFont(), the font runFrom gives its PC; another font could turn glyphs into
// '?'.
std::string textAt(const Picture& p, int row, int column, int length) {
  const Font& font = testFont();
  std::string text;
  for (int c = column; c < column + length; ++c) {
    std::array<std::uint8_t, 8> cell{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (pixelAt(p, 8 * (c - 1) + x, 8 * (row - 1) + y) != 0)
          cell[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    char found = '?';
    if (cell == std::array<std::uint8_t, 8>{}) {
      found = ' ';
    } else {
      for (int code = 1; code < 256; ++code) {
        if (font[static_cast<std::size_t>(code)] == cell) {
          found = static_cast<char>(code);
          break;
        }
      }
    }
    text += found;
  }
  return text;
}

std::string screenText(const Picture& p) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += textAt(p, row, 1, 40) + "\n";
  return text;
}

}  // namespace tmz::test
