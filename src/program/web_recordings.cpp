// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/web_recordings.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "game/game.h"
#include "host/exit_status.h"
#include "host/game_file_names.h"
#include "host/recording_host.h"
#include "host/web/page_browser.h"
#include "program/digests.h"
#include "program/game_recording.h"
#include "program/game_replay.h"
#include "program/recording_file.h"
#include "program/traced_run.h"
#include "shell/entry_points.h"

namespace tmz {
namespace {

// What a run has come to now, for an end line written while it goes on.
RecordedResult resultNow(const Game& game, Files& files) {
  // Fills the same fields as the end of runTraced, with "closed" as the exit, just as there when
  // the host ends a run.
  RecordedResult r;
  r.exit = "closed";
  r.level = game.session.level;
  r.score = game.session.score;
  r.lives = game.session.lives;
  r.screen = screenDigest(game.pc.display);
  try {
    r.highScores = readWholeFile(files, kHighScoresFileName);
  } catch (const FileFailure&) {
    r.highScores.reset();
  }
  return r;
}

void giveRecording(const std::string& text, const RecordedResult& r, bool whole) {
  tellPageRecording(text, PageRecordingFacts{r.score, r.level, r.lives, whole});
}

}  // namespace

int playRecorded(WebHost& host, Files& files) {
  std::ostringstream text;
  text << headerText(recordingHeader(files, "web", host.startTimeOfDay()));
  // The recorder's key lines and runTraced's lines both go through here, so they stand in `text`
  // in the order they occur.
  const LineOut write = [&text](const std::string& line) { text << line << '\n'; };
  RecordingHost recorder(host, [&write](const RecordedKey& k) { write(keyLine(k)); });

  // Kept outside the observer because the call at rest needs the game after the observer has
  // returned.
  const Game* game = nullptr;
  Entry last = Entry::Exit;
  bool played = false;
  const EntryObserver watch = [&](Entry entry, Game& g) {
    game = &g;
    tellPageEntry(entryName(entry));
    // Only a level started straight from the menu counts as a new game. ShowMenu, StartLevel and a
    // later ShowTitle give one recording; another ShowTitle with no game between gives none.
    if (entry == Entry::StartLevel && last == Entry::ShowMenu) played = true;
    if (entry == Entry::ShowTitle && played) {
      played = false;
      // At the title's first wait: the run as it would end there.
      host.callAtRest([&] {
        const RecordedResult r = resultNow(*game, files);
        // The end line is added to a copy; `text` stays open, so the lines of the next game can
        // follow.
        giveRecording(text.str() + endLine({recorder.position(), true}, r) + "\n", r, false);
      });
    }
    last = entry;
  };
  const TracedRun run = runTraced(recorder, files, write, watch);
  // By now runTraced has written the real end line into `text`, so nothing is added here.
  giveRecording(text.str(), run.result, true);
  return run.status;
}

int replayInPage(Browser& browser, Files& real, const std::string& path, WebHost::Timing timing) {
  const std::string source = "the recording";
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  Recording recording;
  // Made inside the try but used by the host below, so it is declared here to outlive the host.
  std::unique_ptr<MemoryFiles> files;
  try {
    // Both steps can refuse the recording, and they come before any host exists, so a refusal only
    // has to be reported.
    recording = parseRecording(text, source);
    files = std::make_unique<MemoryFiles>(replayFiles(recording, real, source));
  } catch (const std::runtime_error& e) {
    browser.writeErrorLine(e.what());
    tellPageReplayed(e.what(), PageReplayFacts{});
    return exit_status::kUsage;
  }
  WebHost host(browser, {}, recording.header.startTimeOfDay, *files, timing);
  attachToPage(&host);
  const EntryObserver watch = [](Entry entry, Game&) { tellPageEntry(entryName(entry)); };
  const ReplayOutcome outcome = replayGame(host, recording, source, watch);
  host.drawNow();
  // The page must let go of the host before it is destroyed on return.
  attachToPage(nullptr);
  tellPageReplayed(
      replayReport(outcome, recording, source),
      PageReplayFacts{true, outcome.matches(), outcome.stopped, outcome.run.result.screen, outcome.run.result.score});
  return outcome.matches() ? exit_status::kDone : exit_status::kDiffers;
}

}  // namespace tmz
