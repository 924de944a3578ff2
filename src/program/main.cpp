// SPDX-License-Identifier: GPL-3.0-or-later
// tamazkaze: reads what the command line asks for, chooses the game's
// files, and runs the game headless or in a window.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/data_folders.h"
#include "host/exit_status.h"
#include "host/file_locations.h"
#include "host/headless/headless_host.h"
#include "host/memory_files.h"
#include "host/output_error.h"
#include "host/output_file.h"
#include "host/posix_files.h"
#include "host/script.h"
#include "host/standard_error.h"
#include "host/stop_signals.h"
#include "presentation/pc.h"
#include "program/command_line.h"
#include "program/game_recording.h"
#include "program/game_replay.h"
#include "program/icon_art.h"
#include "program/pause_prompt.h"
#include "program/recording_reader.h"
#include "program/script_file.h"
#include "program/window_run.h"
#include "shell/run_game.h"
#include "version.h"

namespace {

using namespace tmz;

// An output refused (one of the game's own files) is a usage fault.
int cannotWrite(const std::exception& e) {
  writeStandardErrorLine(e.what());
  return dynamic_cast<const OutputRefused*>(&e) != nullptr ? exit_status::kUsage : exit_status::kOutput;
}

// What the command line asks for, read in full before anything runs.
struct Inputs {
  CommandLine cl;
  std::vector<ScriptAction> script;
  std::optional<Recording> recording;
};

// Reads the options into `in`. Returns the status to end with at once
// (help, version, a bad option), else nothing.
std::optional<int> readOptions(int argc, char** argv, Inputs& in) {
  try {
    in.cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const CommandLineError& e) {
    std::cerr << printable(usageErrorText(e));
    return exit_status::kUsage;
  }
  if (in.cl.help) {
    std::cout << usageText();
    return exit_status::kDone;
  }
  if (in.cl.version) {
    std::cout << "tamazkaze " << kVersion << "\n";
    return exit_status::kDone;
  }
  return std::nullopt;
}

// Reads the script and the recording the options name into `in`. Returns
// the status to end with at once (a bad input), else nothing.
std::optional<int> readInputs(Inputs& in) {
  try {
    if (!in.cl.scriptPath.empty()) {
      const std::string text = readScriptText(in.cl.scriptPath);
      in.script = parseScript(text, in.cl.scriptPath == "-" ? "standard input" : in.cl.scriptPath);
    } else if (in.cl.headless && in.cl.replayPath.empty()) {
      in.script = parseScript("", "");
    }
    if (!in.cl.replayPath.empty()) in.recording = readRecordingFile(in.cl.replayPath);
  } catch (const ScriptError& e) {
    writeStandardErrorLine(e.what());
    return exit_status::kUsage;
  } catch (const RecordingError& e) {
    writeStandardErrorLine(e.what());
    return exit_status::kUsage;
  }
  return std::nullopt;
}

// The game's files: a game folder's, or the installed ones and the
// player's own; for a replay, those of its recording, in memory. Made in
// place (the located files keep a reference to the disk).
struct GameFiles {
  PosixFiles disk;
  FileLocations locations;
  std::optional<LocatedFiles> located;
  std::optional<MemoryFiles> replayed;
  // The recording, when the run is recorded: written to a temporary file
  // beside its name until the run has ended.
  std::unique_ptr<OutputFile> recordFile;
  std::unique_ptr<OutputBuffer> recordBuffer;
  std::unique_ptr<std::ostream> recordOut;

  Files& files() { return replayed ? static_cast<Files&>(*replayed) : *located; }
};

// The game folder of --data-dir as an absolute path, or nothing when it is
// not a folder.
std::optional<std::filesystem::path> givenGameFolder(const std::string& dataDir) {
  if (dataDir.empty()) return std::filesystem::path();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(dataDir, ec).lexically_normal();
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  if (ec || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
  return folder;
}

// Chooses the files into `out`. Returns the status to end with at once
// (--print-paths, a bad folder, a refused replay), else nothing.
std::optional<int> chooseFiles(Inputs& in, const char* argv0, GameFiles& out) {
  const std::optional<std::filesystem::path> gameFolder = givenGameFolder(in.cl.dataDir);
  if (!gameFolder) {
    writeStandardErrorLine("--data-dir " + in.cl.dataDir + " is not a folder");
    return exit_status::kUsage;
  }
  out.locations = chooseFileLocations(findDataFolders(currentDataEnvironment(argv0)), *gameFolder);
  if (in.cl.printPaths) {
    std::cout << printable(describeFileLocations(out.locations, out.disk));
    return exit_status::kDone;
  }
  out.located.emplace(out.locations, out.disk);
  // No output the command line or a script asks for replaces these.
  protectDataFiles({{"Levels.dat", realPath(out.locations, "Levels.dat").string()},
                    {kPlayerFileName, realPath(out.locations, kPlayerFileName).string()}});
  if (in.recording) {
    try {
      out.replayed = replayFiles(*in.recording, *out.located, in.cl.replayPath);
    } catch (const ReplayRefused& e) {
      writeStandardErrorLine(e.what());
      return exit_status::kUsage;
    }
    in.cl.startTime = in.recording->header.startTimeOfDay;
    in.cl.startTimeGiven = true;
  }
  // A save that a kill cut short leaves nothing behind for long (a replay
  // leaves the player's folder alone).
  if (const std::filesystem::path scores = realPath(out.locations, kPlayerFileName); !in.recording && !scores.empty()) {
    out.disk.removeUnfinishedSaves(scores.string());
  }
  if (!in.cl.recordPath.empty()) {
    try {
      out.recordFile = std::make_unique<OutputFile>(in.cl.recordPath, "the recording");
    } catch (const OutputError& e) {
      return cannotWrite(e);
    } catch (const HostExit& e) {
      return exit_status::stoppedBy(e.signal);
    }
    out.recordBuffer = std::make_unique<OutputBuffer>(*out.recordFile);
    out.recordOut = std::make_unique<std::ostream>(out.recordBuffer.get());
  }
  return std::nullopt;
}

// Replays the recording on `host` and tells how it went on standard output.
int replay(Host& host, const Recording& recording, const CommandLine& cl) {
  const ReplayOutcome outcome = replayGame(host, recording, cl.replayPath, {}, cl.verify);
  std::cout << printable(replayReport(outcome, recording, cl.replayPath)) << std::flush;
  if (cl.verify && !outcome.matches()) return exit_status::kDiffers;
  return outcome.run.status;
}

// The game on a host: replayed, recorded or plain; a stop signal ends it as
// a closed window does, with the signal's status.
int playOn(Host& host, Inputs& in, GameFiles& files, const StopSignals& signals) {
  StoppableHost stoppable(host, signals);
  int status = exit_status::kDone;
  try {
    if (in.recording) {
      status = replay(stoppable, *in.recording, in.cl);
    } else if (files.recordOut) {
      status = recordGame(stoppable, files.files(), in.cl.headless ? "headless" : "window", *files.recordOut).status;
    } else {
      auto pc = std::make_unique<Pc>(stoppable);
      status = runGame(*pc);
    }
  } catch (const HostExit&) {
    status = exit_status::kDone;
  } catch (const OutputError& e) {
    // A screenshot or dump the script asked for could not be written.
    return cannotWrite(e);
  }
  if (const int signal = signals.caught(); signal != 0) return exit_status::stoppedBy(signal);
  return status;
}

// Puts the recording in place once the run has ended, and tells a failure
// to write it; a stop signal's status stays.
int recorded(int status, GameFiles& files, const StopSignals& signals) {
  if (!files.recordFile) return status;
  try {
    if (!files.recordBuffer->failure().empty()) throw OutputError(files.recordBuffer->failure());
    files.recordFile->commit();
  } catch (const OutputError& e) {
    const int failed = cannotWrite(e);
    return signals.caught() != 0 ? status : failed;
  }
  return status;
}

int runHeadless(Inputs& in, GameFiles& files, const StopSignals& signals) {
  HeadlessHost host(std::move(in.script), in.cl.startTime, files.files());
  try {
    if (!in.cl.wavPath.empty()) host.recordSpeaker(in.cl.wavPath);
  } catch (const OutputError& e) {
    return cannotWrite(e);
  } catch (const HostExit& e) {
    return exit_status::stoppedBy(e.signal);
  }
  const int status = recorded(playOn(host, in, files, signals), files, signals);
  try {
    host.finish();
  } catch (const OutputError& e) {
    return cannotWrite(e);
  } catch (const HostExit& e) {
    return exit_status::stoppedBy(e.signal);
  }
  return status;
}

int runWindowed(Inputs& in, GameFiles& files, const StopSignals& signals, const WindowModule& module,
                std::chrono::steady_clock::time_point programStart) {
  const CommandLine& cl = in.cl;
  SdlHostOptions options;
  options.script = std::move(in.script);
  options.mute = cl.mute;
  options.files = &files.files();
  options.stats = cl.stats;
  options.programStart = programStart;
  if (cl.startTimeGiven) options.startTimeOfDay = cl.startTime;
  options.fullscreen = cl.fullscreen;
  options.scale = cl.scale;
  if (cl.integerScale) options.scaling = Scaling::Integer;
  if (cl.squarePixels) options.scaling = Scaling::Square;
  options.focusPause = cl.focusPause;
  if (files.located) options.recordNotKept = [&located = *files.located] { return located.recordNotKept(); };
  constexpr int kIconSize = 64;
  options.icon = {kIconSize, kIconSize, iconArt(kIconSize)};
  options.promptMask = pausePromptMask();
  // Screenshots go to the player's pictures, else beside the best result.
  const std::filesystem::path dataFolder = realPath(files.locations, kPlayerFileName).parent_path();
  WindowRun run{std::move(options), dataFolder.empty() ? std::string(".") : dataFolder.string(),
                [&](Host& host) { return playOn(host, in, files, signals); }};
  run.fullscreenGiven = cl.fullscreen;
  run.scalingGiven = cl.integerScale || cl.squarePixels;
  run.keyMapPath = cl.keyMapPath;
  return runInWindow(run, module);
}

int run(int argc, char** argv) {
  const auto programStart = std::chrono::steady_clock::now();
  Inputs in;
  if (const std::optional<int> end = readOptions(argc, argv, in)) return *end;
  std::optional<StopSignals> signals;
  GameFiles files;
  // The inputs, then the files; from the files on SIGINT, SIGTERM and
  // SIGHUP end the game as a closed window does.
  const auto prepare = [&](StopSignals::Watcher watcher) -> std::optional<int> {
    if (const std::optional<int> end = readInputs(in)) return end;
    signals.emplace(watcher);
    return chooseFiles(in, argc > 0 ? argv[0] : nullptr, files);
  };
  // Headless, or only telling the paths (which ends in chooseFiles): the
  // virtual clock never sleeps, so a stop needs no thread to wake it.
  if (in.cl.headless || in.cl.printPaths) {
    if (const std::optional<int> end = prepare(StopSignals::Watcher::None)) return *end;
    return runHeadless(in, files, *signals);
  }
  // For a window, the module and the display come first, while this is
  // the process's only thread (the stop signals have one of their own):
  // SDL sets its X11 side up faster so, by a few milliseconds.
  const WindowModule module;
  module.startVideo();
  if (const std::optional<int> end = prepare(StopSignals::Watcher::Thread)) return *end;
  return recorded(runWindowed(in, files, *signals, module, programStart), files, *signals);
}

// Standard output written to its end, or the one line that says why not:
// a full disk, a closed pipe.
bool standardOutputWritten() {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  const int error = errno;
  writeStandardErrorLine(std::string("cannot write to standard output") +
                         (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

}  // namespace

// Whatever escapes the game (no memory, a fault of the program's own) ends
// it with one line and a status of its own, never an abort.
int main(int argc, char** argv) {
  // A reader that goes away is a failure to write, told as one, not a kill.
  std::signal(SIGPIPE, SIG_IGN);
  int status = exit_status::kFailure;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "tamazkaze: out of memory\n";
  } catch (const std::exception& e) {
    writeStandardErrorLine(std::string("the program failed: ") + e.what());
  } catch (...) {
    std::cerr << "tamazkaze: the program failed\n";
  }
  if (!standardOutputWritten() && status == exit_status::kDone) status = exit_status::kOutput;
  return status;
}
