// tamazkaze: chooses the host and runs the game.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "host/data_folders.h"
#include "host/file_locations.h"
#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "host/output_error.h"
#include "host/output_file.h"
#include "host/posix_files.h"
#include "host/script.h"
#include "host/sdl/screenshots.h"
#include "host/sdl/sdl_host.h"
#include "host/standard_error.h"
#include "host/stop_signals.h"
#include "presentation/pc.h"
#include "program/command_line.h"
#include "program/game_recording.h"
#include "program/game_replay.h"
#include "program/icon_art.h"
#include "program/recording_reader.h"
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

// An output refused (one of the game's own files) is a usage fault.
int cannotWrite(const std::exception& e) {
  tmz::writeStandardErrorLine(e.what());
  return dynamic_cast<const tmz::OutputRefused*>(&e) != nullptr ? kUsageStatus : kOutputStatus;
}

// Replays the recording on `host` and tells how it went on standard output.
int replay(tmz::Host& host, const tmz::Recording& recording, const tmz::CommandLine& cl) {
  const tmz::ReplayOutcome outcome = tmz::replayGame(host, recording, cl.replayPath, {}, cl.verify);
  std::cout << tmz::printable(tmz::replayReport(outcome, recording, cl.replayPath)) << std::flush;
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
    if (!cl.replayPath.empty()) recording = readRecordingFile(cl.replayPath);
  } catch (const CommandLineError& e) {
    writeStandardErrorLine(e.message);
    std::cerr << usageText();
    return kUsageStatus;
  } catch (const ScriptError& e) {
    writeStandardErrorLine(e.what());
    return kUsageStatus;
  } catch (const RecordingError& e) {
    writeStandardErrorLine(e.what());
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
      writeStandardErrorLine("--data-dir " + cl.dataDir + " is not a folder");
      return kUsageStatus;
    }
  }
  PosixFiles disk;
  const FileLocations locations =
      chooseFileLocations(findDataFolders(currentDataEnvironment(argc > 0 ? argv[0] : nullptr)), gameFolder);
  if (cl.printPaths) {
    std::cout << printable(describeFileLocations(locations, disk));
    return 0;
  }
  LocatedFiles files(locations, disk);
  // No output the command line or a script asks for replaces these.
  protectDataFiles({{"Levels.dat", realPath(locations, "Levels.dat").string()},
                    {kPlayerFileName, realPath(locations, kPlayerFileName).string()}});
  // A replay's files are in memory, as its recording began with them.
  std::optional<MemoryFiles> replayed;
  if (recording) {
    try {
      replayed = replayFiles(*recording, files, cl.replayPath);
    } catch (const ReplayRefused& e) {
      writeStandardErrorLine(e.what());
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
  // The recording goes to a temporary file beside its name until the run
  // has ended.
  std::unique_ptr<OutputFile> recordFile;
  std::unique_ptr<OutputBuffer> recordBuffer;
  std::unique_ptr<std::ostream> recordOut;
  if (!cl.recordPath.empty()) {
    try {
      recordFile = std::make_unique<OutputFile>(cl.recordPath, "the recording");
    } catch (const OutputError& e) {
      return cannotWrite(e);
    } catch (const HostExit& e) {
      return stopStatus(e.signal);
    }
    recordBuffer = std::make_unique<OutputBuffer>(*recordFile);
    recordOut = std::make_unique<std::ostream>(recordBuffer.get());
  }

  auto game = [&](Host& host) {
    StoppableHost stoppable(host, signals);
    int status = 0;
    try {
      if (recording) {
        status = replay(stoppable, *recording, cl);
      } else if (recordOut) {
        status = recordGame(stoppable, gameFiles, cl.headless ? "headless" : "window", *recordOut).status;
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

  // The recording is put in place once the run has ended, and a failure
  // to write it is told; a stop signal's status stays.
  const auto recorded = [&](int status) {
    if (!recordFile) return status;
    try {
      if (!recordBuffer->failure().empty()) throw OutputError(recordBuffer->failure());
      recordFile->commit();
    } catch (const OutputError& e) {
      const int failed = cannotWrite(e);
      return signals.caught() != 0 ? status : failed;
    }
    return status;
  };
  if (cl.headless) {
    HeadlessHost host(std::move(script), cl.startTime, gameFiles);
    try {
      if (!cl.wavPath.empty()) host.recordSpeaker(cl.wavPath);
    } catch (const OutputError& e) {
      return cannotWrite(e);
    } catch (const HostExit& e) {
      return stopStatus(e.signal);
    }
    const int status = recorded(game(host));
    try {
      host.finish();
    } catch (const OutputError& e) {
      return cannotWrite(e);
    } catch (const HostExit& e) {
      return stopStatus(e.signal);
    }
    return status;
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

// Standard output written to its end, or the one line that says why not:
// a full disk, a closed pipe.
bool standardOutputWritten() {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  const int error = errno;
  tmz::writeStandardErrorLine(std::string("cannot write to standard output") +
                              (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

// Whatever escapes the game (no memory, a fault of the program's own) ends
// it with one line and a status of its own, never an abort.
int main(int argc, char** argv) {
  // A reader that goes away is a failure to write, told as one, not a kill.
  std::signal(SIGPIPE, SIG_IGN);
  int status = kFailureStatus;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "tamazkaze: out of memory\n";
  } catch (const std::exception& e) {
    tmz::writeStandardErrorLine(std::string("the program failed: ") + e.what());
  } catch (...) {
    std::cerr << "tamazkaze: the program failed\n";
  }
  if (!standardOutputWritten() && status == 0) status = kOutputStatus;
  return status;
}
