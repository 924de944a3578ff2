// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/game_recording.h"

#include <stdexcept>

#include "game/game_settings.h"
#include "host/game_file_names.h"
#include "host/recording_host.h"
#include "program/digests.h"
#include "version.h"

namespace tmz {
namespace {

// Captures a run's starting state in a header, then plays the game through a recording host, with
// keys and trace lines going to one stream in the order they happen. A file that cannot be read
// stops the recording before the game starts.
std::optional<std::string> readForHeader(Files& files, const std::string& name) {
  try {
    return readWholeFile(files, name);
  } catch (const FileFailure& f) {
    throw std::runtime_error("cannot record the run: \"" + name + "\" cannot be read (" + f.path + ": " + f.reason +
                             ")");
  }
}

}  // namespace

RecordingHeader recordingHeader(Files& files, const std::string& hostName, Hundredths startTimeOfDay) {
  RecordingHeader h;
  h.program = kVersion;
  h.host = hostName;
  h.startTimeOfDay = startTimeOfDay;
  // Levels are kept only as a digest, so a replay needs the same file at hand; the high scores are
  // stored whole.
  if (std::optional<std::string> levels = readForHeader(files, kLevelsFileName)) h.levelsDigest = sha256Hex({*levels});
  h.highScores = readForHeader(files, kHighScoresFileName);
  h.settings = GameSettings{};
  return h;
}

TracedRun recordGame(Host& host, Files& files, const std::string& hostName, std::ostream& out,
                     const EntryObserver& watch) {
  // Written before the run, so the header holds the high scores as they stood at the start.
  out << headerText(recordingHeader(files, hostName, host.startTimeOfDay())) << std::flush;
  const LineOut write = [&out](const std::string& line) { out << line << '\n' << std::flush; };
  RecordingHost recorder(host, [&write](const RecordedKey& k) { write(keyLine(k)); });
  return runTraced(recorder, files, write, watch);
}

}  // namespace tmz
