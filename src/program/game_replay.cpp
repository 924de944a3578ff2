// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/game_replay.h"

#include <cstdio>

#include "game/game_settings.h"
#include "host/game_file_names.h"
#include "host/replay_host.h"
#include "program/digests.h"

namespace tmz {
namespace {

// Plays a recording back and compares it line by line with what the game does now. replayFiles
// builds the starting files and refuses other levels; replayGame reads its files from the inner
// host, so that host has to serve them. Recorded keys drive the run, while each replayed key and
// trace line is checked against the next recorded event. The outcome keeps the first difference,
// which replayReport turns into text.
std::string at(std::string_view source, int line) { return std::string(source) + ":" + std::to_string(line) + ": "; }

}  // namespace

MemoryFiles replayFiles(const Recording& recording, Files& real, std::string_view source) {
  std::optional<std::string> levels;
  try {
    levels = readWholeFile(real, kLevelsFileName);
  } catch (const FileFailure& f) {
    throw ReplayRefused(std::string(source) + " cannot be replayed: \"Levels.dat\" cannot be read (" + f.path + ": " +
                        f.reason + ")");
  }
  std::optional<std::string> digest;
  if (levels) digest = sha256Hex({*levels});
  const std::optional<std::string>& recorded = recording.header.levelsDigest;
  // Two absent digests count as equal. Past this test at least one is present, so a missing
  // `digest` means `recorded` is set, and the other way round; the messages below rely on that.
  if (digest != recorded) {
    const std::string start = std::string(source) + " cannot be replayed here: ";
    if (!digest)
      throw ReplayRefused(start + "it was recorded with a \"Levels.dat\" (SHA-256 " + *recorded +
                          "), and there is none here");
    if (!recorded) throw ReplayRefused(start + "it was recorded without a \"Levels.dat\", and there is one here");
    throw ReplayRefused(start + "it was recorded with another \"Levels.dat\" (SHA-256 " + *recorded + "; this one is " +
                        *digest + ")");
  }
  MemoryFiles files;
  if (levels) files.contents[kLevelsFileName] = *levels;
  // Taken from the recording and not from the real files, so the player's present high scores
  // cannot change the outcome. If none were recorded, the file stays absent.
  if (recording.header.highScores) files.contents[kHighScoresFileName] = *recording.header.highScores;
  return files;
}

ReplayOutcome replayGame(Host& inner, const Recording& recording, std::string_view source, const EntryObserver& watch,
                         bool stopAtDifference) {
  ReplayOutcome outcome;
  const GameSettings startUp{};
  const GameSettings& recorded = recording.header.settings;
  if (recorded.speed != startUp.speed || recorded.growth != startUp.growth || recorded.colors != startUp.colors) {
    outcome.difference = std::string(source) + ": the game was recorded with other settings at start-up";
  }
  std::size_t next = 0;
  // The host needs `compare` when it is built, and `compare` needs the host to stop it. This
  // pointer breaks the circle: it is null until the host exists.
  ReplayHost* replaying = nullptr;
  // Nothing after the first difference can tell more: a check ends there.
  const auto differs = [&](std::string difference) {
    outcome.difference = std::move(difference);
    if (stopAtDifference && replaying != nullptr) replaying->stop();
  };
  const LineOut compare = [&](const std::string& line) {
    // Once a difference is known, later lines are ignored, so the first one is what gets reported.
    // That includes a settings difference found before the run.
    if (!outcome.difference.empty()) return;
    const std::string replayed = plainLine(line);
    if (next >= recording.events.size()) {
      differs(std::string(source) + ": the replay goes on after the end of the recording: " + replayed);
      return;
    }
    const RecordingLine& expected = recording.events[next++];
    if (expected.text != replayed) {
      differs(at(source, expected.line) + "the replay differs from here on\n  recorded: " + expected.text +
              "\n  replayed: " + replayed);
    }
  };
  ReplayHost replay(inner, recording.keys, recording.end, recording.header.startTimeOfDay,
                    [&compare](const RecordedKey& k) { compare(keyLine(k)); });
  replaying = &replay;
  // A settings difference was found before there was a host to stop, so the stop is asked for
  // here.
  if (stopAtDifference && !outcome.difference.empty()) replay.stop();
  outcome.run = runTraced(replay, inner.files(), compare, watch);
  outcome.stopped = replay.stoppedByPlayer();
  outcome.stoppedAtDifference = replay.stopRequested();
  // A replay can end early without one wrong line. If 3 of 5 events were compared, `next` is 3 and
  // the fourth event is named as missing.
  if (outcome.difference.empty() && next < recording.events.size()) {
    const RecordingLine& missing = recording.events[next];
    outcome.difference = at(source, missing.line) + "the replay ended before this line: " + missing.text;
  }
  // The host's departure note only explains a difference already found; alone it does not make
  // one.
  if (!outcome.difference.empty() && !replay.departure().empty()) {
    outcome.difference += "\n  (" + replay.departure() + ")";
  }
  return outcome;
}

std::string replayReport(const ReplayOutcome& outcome, const Recording& recording, std::string_view source) {
  const TracedRun& run = outcome.run;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", cyclesToSeconds(run.end.at.cycle));
  std::string text = std::string(source) + ": ";
  // The first cause that fits is named, so a stop by the player comes before a stop at a
  // difference. The difference itself is still added at the end.
  if (outcome.stopped) {
    text += "replay stopped by the player";
  } else if (outcome.signalled()) {
    text += "replay stopped by a signal";
  } else if (outcome.stoppedAtDifference) {
    text += "replay stopped at the first line that differs from the recording";
  } else if (run.result.exit == "closed") {
    text += "replayed to where the recording ended";
  } else {
    text += "replayed to the game's end (exit status " + run.result.exit + ")";
  }
  text += " after " + std::string(seconds) + " s of machine time\n";
  text += "score " + std::to_string(static_cast<long long>(run.result.score)) + ", lives " +
          std::to_string(static_cast<long long>(run.result.lives)) + "\n";
  text += "screen " + run.result.screen + "\n";
  if (outcome.matches()) {
    text += "the replay matches the recording (" + std::to_string(recording.keys.size()) + " keys)\n";
  } else if (!outcome.difference.empty()) {
    // An outcome that neither matches nor holds a difference gets no closing verdict.
    text += outcome.difference + "\n";
  }
  return text;
}

}  // namespace tmz
