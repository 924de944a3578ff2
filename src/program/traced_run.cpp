// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/traced_run.h"

#include <array>
#include <memory>

#include "game/game.h"
#include "host/game_file_names.h"
#include "presentation/pc.h"
#include "program/digests.h"

namespace tmz {

// Gathers the file in pieces of up to 4096 bytes until a read gives 0, so an empty file yields an
// empty string and only a missing one yields none.
std::optional<std::string> readWholeFile(Files& files, const std::string& name) {
  if (files.isMissing(name)) return std::nullopt;
  std::unique_ptr<FileReader> reader = files.openForReading(name);
  std::string bytes;
  std::array<char, 4096> buffer{};
  while (std::size_t n = reader->read(buffer)) bytes.append(buffer.data(), n);
  return bytes;
}

TracedRun runTraced(PollCountingHost& host, Files& files, const LineOut& out, const EntryObserver& watch) {
  TracedRun run;
  std::unique_ptr<Pc> pc;
  std::unique_ptr<Game> game;
  Entry last = Entry::Exit;
  // Writes the lines a step from `last` to `entry` calls for, then the entry's own line, and calls
  // `watch` last, so a watcher finds that line already given to `out`.
  const EntryObserver observe = [&](Entry entry, Game& g) {
    if (entry == Entry::StartLevel && last == Entry::CompleteLevel) {
      out(completedLine(host.position(), g.session, screenDigest(g.pc.display)));
    }
    if (entry == Entry::StartLevel && last == Entry::ShowMenu) out(gameLine(host.position(), g.settings));
    out(entryLine(host.position(), entry, g.session));
    last = entry;
    if (watch) watch(entry, g);
  };
  // `pc` and `game` are declared outside the try so that the session and the screen can still be
  // read after a HostExit.
  try {
    // The host may end the run in its very first call, when the PC
    // attaches its picture.
    pc = std::make_unique<Pc>(host);
    // The game is large (its worm has 3000 slots); keep it off the stack.
    game = std::make_unique<Game>(*pc);
    run.status = runEntries(*game, Entry::StartUp, observe);
    run.result.exit = std::to_string(run.status);
  } catch (const HostExit& exit) {
    run.hostExit = exit;
    run.status = 0;
    run.result.exit = "closed";
    run.end.hostExit = true;
  }
  run.end.at = host.position();
  // When the host ends the run while the Pc is being made there is no game yet: the result then
  // takes a default session.
  const GameSession session = game ? game->session : GameSession{};
  run.result.level = session.level;
  run.result.score = session.score;
  run.result.lives = session.lives;
  run.result.screen = screenDigest(pc ? pc->display : Picture{});
  try {
    run.result.highScores = readWholeFile(files, kHighScoresFileName);
  } catch (const FileFailure&) {
    // A failed read counts like a missing file, so the end line is still written.
    run.result.highScores.reset();
  }
  out(endLine(run.end, run.result));
  return run;
}

}  // namespace tmz
