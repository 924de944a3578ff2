// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "presentation/pc.h"
#include "shell/run_game.h"

namespace tmz::test {

// Plays a script against the whole game on a fake host and gathers what a test may ask about
// afterwards. An observer notes each entry point with its machine time and puts the wanted
// settings and state in place before the entry runs. Once the run ends, the dumps are read back
// from the folder, and the small query functions search the recorded lists.
std::map<std::string, Picture> readScreenDumps(const GameFolder& folder, const std::vector<ScriptAction>& script) {
  std::map<std::string, Picture> screens;
  for (const ScriptAction& a : script) {
    if (a.kind != ScriptAction::Kind::Screen) continue;
    const std::string bytes = folder.read(a.file);
    Picture p;
    // A dump is the pixels followed by the palette, with nothing else. A missing file reads as
    // empty and so fails here too; the test is marked failed, but the other dumps are still read.
    if (bytes.size() != p.pixels.size() + p.palette.size()) {
      ADD_FAILURE() << "no screen dump " << a.file;
      continue;
    }
    const auto split = bytes.begin() + static_cast<std::ptrdiff_t>(p.pixels.size());
    std::copy(bytes.begin(), split, p.pixels.begin());
    std::copy(split, bytes.end(), p.palette.begin());
    screens[a.file] = p;
  }
  return screens;
}

RunSetup startingAt(Hundredths startTime) {
  RunSetup setup;
  setup.startTime = startTime;
  return setup;
}

GameRun runGame(const GameFolder& folder, std::string_view script, const RunSetup& setup) {
  GameRun run;
  std::vector<ScriptAction> actions;
  {
    FakeHostSetup hostSetup;
    hostSetup.script = script;
    hostSetup.startTimeOfDay = setup.startTime;
    hostSetup.files = setup.files;
    FakeHost host(hostSetup);
    actions = host.script();
    auto pc = std::make_unique<Pc>(host);
    auto game = std::make_unique<Game>(*pc);
    bool startedUp = false;
    const EntryObserver observe = [&](Entry entry, Game& g) {
      run.entries.push_back({entry, host.now()});
      // Applied once, at the first entry after start-up, because start-up would overwrite them
      // with its defaults. Changes the game makes later are left alone.
      if (entry != Entry::StartUp && !startedUp) {
        startedUp = true;
        g.settings = setup.settings;
      }
      // Comes after the settings, so the hook sees them and can still change them.
      if (setup.beforeEntry) setup.beforeEntry(entry, g);
    };
    try {
      Entry start = Entry::StartUp;
      if (setup.start) {
        // Start-up as the game runs it, then straight on to `start`.
        observe(Entry::StartUp, *game);
        // The result is dropped, since `start` replaces the entry that would follow.
        runEntry(*game, Entry::StartUp);
        start = *setup.start;
      }
      run.status = runEntries(*game, start, observe);
    } catch (const HostExit&) {
      run.status = 0;  // the script ran out, as the program ends then
    }
    // Reached both when the loop returns and when HostExit ends it, so a run cut off by its script
    // still reports its state.
    run.speaker = host.announced();
    run.settings = game->settings;
    run.session = game->session;
    run.end = host.now();
  }
  // The host is gone by now; `actions` is the copy of its script that outlives it.
  run.screens = readScreenDumps(folder, actions);
  return run;
}

int entryCount(const GameRun& run, Entry e) {
  return static_cast<int>(
      std::count_if(run.entries.begin(), run.entries.end(), [e](const EntryTaken& t) { return t.entry == e; }));
}

std::optional<MachineTime> entryTime(const GameRun& run, Entry e, int n) {
  for (const EntryTaken& t : run.entries) {
    // n counts down on matches only: for n = 2 the first match leaves 1 and the second reaches 0.
    if (t.entry == e && --n == 0) return t.at;
  }
  return std::nullopt;
}

std::optional<Entry> entryAfter(const GameRun& run, Entry e) {
  // i runs from the last index down to 1, so i - 1 stays valid and a run with fewer than two
  // entries finds nothing.
  for (std::size_t i = run.entries.size(); i-- > 1;) {
    if (run.entries[i - 1].entry == e) return run.entries[i].entry;
  }
  return std::nullopt;
}

bool toneStarted(const GameRun& run, std::uint32_t divisor, MachineTime from, MachineTime to) {
  return std::any_of(run.speaker.begin(), run.speaker.end(),
                     [&](const SpeakerChange& c) { return c.divisor == divisor && c.at >= from && c.at < to; });
}

void bufferKey(Game& game, unsigned char charCode, unsigned char scanCode) {
  game.pc.keyboard.buffer.push_back({charCode, scanCode});
}

MachineTime ms(std::uint64_t milliseconds) { return millisecondsToCycles(milliseconds); }

}  // namespace tmz::test
