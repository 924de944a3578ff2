// tamazkaze: chooses the host and runs the game.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "host/data_folders.h"
#include "host/file_locations.h"
#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "host/output_error.h"
#include "host/posix_files.h"
#include "host/script.h"
#include "host/sdl/screenshots.h"
#include "host/sdl/sdl_host.h"
#include "host/stop_signals.h"
#include "presentation/pc.h"
#include "program/command_line.h"
#include "program/game_recording.h"
#include "program/game_replay.h"
#include "program/icon_art.h"
#include "program/script_file.h"
#include "shell/run_game.h"
#include "version.h"

namespace {

constexpr int kUsageStatus = 2;
// A picture, screen dump or recording that cannot be written.
constexpr int kOutputStatus = 3;
// A verified replay that differs from its recording.
constexpr int kDiffersStatus = 4;
// The program itself failed: out of memory, or a fault of its own
// (EX_SOFTWARE of sysexits.h).
constexpr int kFailureStatus = 70;

int cannotWrite(const std::exception& e) {
  std::cerr << "tamazkaze: " << e.what() << "\n";
  return kOutputStatus;
}

std::string readAll(std::istream& in) { return {std::istreambuf_iterator<char>(in), {}}; }

tmz::Recording readRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw tmz::RecordingError("cannot read the recording " + path);
  return tmz::parseRecording(readAll(in), path);
}

// Replays the recording on `host` and tells how it went on standard output.
int replay(tmz::Host& host, const tmz::Recording& recording, const tmz::CommandLine& cl) {
  const tmz::ReplayOutcome outcome = tmz::replayGame(host, recording, cl.replayPath, {}, cl.verify);
  std::cout << tmz::replayReport(outcome, recording, cl.replayPath) << std::flush;
  if (cl.verify && !outcome.matches()) return kDiffersStatus;
  return outcome.run.status;
}

int run(int argc, char** argv) {
  using namespace tmz;
  const auto programStart = std::chrono::steady_clock::now();
  CommandLine cl;
  std::vector<ScriptAction> script;
  std::optional<Recording> recording;
  try {
    cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.help) {
      std::cout << usageText();
      return 0;
    }
    if (cl.version) {
      std::cout << "tamazkaze " << kVersion << "\n";
      return 0;
    }
    if (!cl.scriptPath.empty()) {
      const std::string text = readScriptText(cl.scriptPath);
      script = parseScript(text, cl.scriptPath == "-" ? "standard input" : cl.scriptPath);
    } else if (cl.headless && cl.replayPath.empty()) {
      script = parseScript("", "");
    }
    if (!cl.replayPath.empty()) recording = readRecording(cl.replayPath);
  } catch (const CommandLineError& e) {
    std::cerr << "tamazkaze: " << e.message << "\n" << usageText();
    return kUsageStatus;
  } catch (const ScriptError& e) {
    std::cerr << "tamazkaze: " << e.what() << "\n";
    return kUsageStatus;
  } catch (const RecordingError& e) {
    std::cerr << "tamazkaze: " << e.what() << "\n";
    return kUsageStatus;
  }

  // From here on SIGINT, SIGTERM and SIGHUP end the game as a closed
  // window does.
  const StopSignals signals;

  // The game's files: a game folder's, or the installed ones and the
  // player's own.
  std::filesystem::path gameFolder;
  if (!cl.dataDir.empty()) {
    std::error_code ec;
    gameFolder = std::filesystem::absolute(cl.dataDir, ec).lexically_normal();
    if (!gameFolder.has_filename() && gameFolder.has_relative_path()) gameFolder = gameFolder.parent_path();
    if (ec || !std::filesystem::is_directory(gameFolder, ec)) {
      std::cerr << "tamazkaze: --data-dir " << cl.dataDir << " is not a folder\n";
      return kUsageStatus;
    }
  }
  PosixFiles disk;
  const FileLocations locations =
      chooseFileLocations(findDataFolders(currentDataEnvironment(argc > 0 ? argv[0] : nullptr)), gameFolder);
  if (cl.printPaths) {
    std::cout << describeFileLocations(locations, disk);
    return 0;
  }
  LocatedFiles files(locations, disk);
  // A replay's files are in memory, as its recording began with them.
  std::optional<MemoryFiles> replayed;
  if (recording) {
    try {
      replayed = replayFiles(*recording, files, cl.replayPath);
    } catch (const ReplayRefused& e) {
      std::cerr << "tamazkaze: " << e.what() << "\n";
      return kUsageStatus;
    }
    cl.startTime = recording->header.startTimeOfDay;
    cl.startTimeGiven = true;
  }
  Files& gameFiles = replayed ? static_cast<Files&>(*replayed) : files;
  // A save that a kill cut short leaves nothing behind for long (a replay
  // leaves the player's folder alone).
  if (const std::filesystem::path scores = realPath(locations, kPlayerFileName); !recording && !scores.empty()) {
    disk.removeUnfinishedSaves(scores.string());
  }
  std::ofstream recordOut;
  if (!cl.recordPath.empty()) {
    recordOut.open(cl.recordPath, std::ios::binary | std::ios::trunc);
    if (!recordOut) {
      std::cerr << "tamazkaze: cannot write the recording " << cl.recordPath << " (" << std::strerror(errno) << ")\n";
      return kOutputStatus;
    }
  }

  auto game = [&](Host& host) {
    StoppableHost stoppable(host, signals);
    int status = 0;
    try {
      if (recording) {
        status = replay(stoppable, *recording, cl);
      } else if (recordOut.is_open()) {
        status = recordGame(stoppable, gameFiles, cl.headless ? "headless" : "window", recordOut).status;
      } else {
        auto pc = std::make_unique<Pc>(stoppable);
        status = runGame(*pc);
      }
    } catch (const HostExit&) {
      status = 0;
    } catch (const OutputError& e) {
      // A screenshot or dump the script asked for could not be written.
      return cannotWrite(e);
    }
    // A stop signal ends the game as a closed window does, with its status.
    if (const int signal = signals.caught(); signal != 0) return stopStatus(signal);
    return status;
  };

  const auto recorded = [&](int status) {
    if (recordOut.is_open() && !recordOut.good()) {
      std::cerr << "tamazkaze: cannot write the recording " << cl.recordPath << "\n";
      return kOutputStatus;
    }
    return status;
  };
  if (cl.headless) {
    HeadlessHost host(std::move(script), cl.startTime, gameFiles);
    try {
      if (!cl.wavPath.empty()) host.recordSpeaker(cl.wavPath);
    } catch (const OutputError& e) {
      return cannotWrite(e);
    }
    const int status = game(host);
    try {
      host.finish();
    } catch (const OutputError& e) {
      return cannotWrite(e);
    }
    return recorded(status);
  }
  SdlHostOptions options;
  options.script = std::move(script);
  options.mute = cl.mute;
  options.files = &gameFiles;
  options.stats = cl.stats;
  options.programStart = programStart;
  if (cl.startTimeGiven) options.startTimeOfDay = cl.startTime;
  options.fullscreen = cl.fullscreen;
  options.scale = cl.scale;
  if (cl.integerScale) options.scaling = Scaling::Integer;
  if (cl.squarePixels) options.scaling = Scaling::Square;
  options.focusPause = cl.focusPause;
  // Screenshots go to the player's pictures, else beside the best result.
  const std::filesystem::path dataFolder = realPath(locations, kPlayerFileName).parent_path();
  options.pictureFolder =
      screenshotFolder(std::getenv("XDG_PICTURES_DIR"), dataFolder.empty() ? std::string(".") : dataFolder.string());
  constexpr int kIconSize = 64;
  options.icon = {kIconSize, kIconSize, iconArt(kIconSize)};
  return recorded(runWithSdlHost(std::move(options), game));
}

}  // namespace

// Whatever escapes the game (no memory, a fault of the program's own) ends
// it with one line and a status of its own, never an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "tamazkaze: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "tamazkaze: the program failed: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "tamazkaze: the program failed\n";
  }
  return kFailureStatus;
}
