// tamazkaze: chooses the host and runs the game.
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "host/data_folders.h"
#include "host/file_locations.h"
#include "host/headless/headless_host.h"
#include "host/output_error.h"
#include "host/posix_files.h"
#include "host/script.h"
#include "host/sdl/sdl_host.h"
#include "host/stop_signals.h"
#include "presentation/pc.h"
#include "program/command_line.h"
#include "program/script_file.h"
#include "shell/run_game.h"
#include "version.h"

namespace {

constexpr int kUsageStatus = 2;
// A picture, screen dump or recording that cannot be written.
constexpr int kOutputStatus = 3;
// The program itself failed: out of memory, or a fault of its own.
constexpr int kFailureStatus = 4;

int cannotWrite(const std::exception& e) {
  std::cerr << "tamazkaze: " << e.what() << "\n";
  return kOutputStatus;
}

int run(int argc, char** argv) {
  using namespace tmz;
  CommandLine cl;
  std::vector<ScriptAction> script;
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
    } else if (cl.headless) {
      script = parseScript("", "");
    }
  } catch (const CommandLineError& e) {
    std::cerr << "tamazkaze: " << e.message << "\n" << usageText();
    return kUsageStatus;
  } catch (const ScriptError& e) {
    std::cerr << "tamazkaze: " << e.what() << "\n";
    return kUsageStatus;
  }

  // From here on SIGINT, SIGTERM and SIGHUP end the game as a closed
  // window does.
  const StopSignals signals;
  auto game = [&signals](Host& host) {
    StoppableHost stoppable(host, signals);
    try {
      auto pc = std::make_unique<Pc>(stoppable);
      return runGame(*pc);
    } catch (const HostExit& exit) {
      return exit.reason == HostExit::Reason::Signal ? stopStatus(exit.signal) : 0;
    } catch (const OutputError& e) {
      // A screenshot or dump the script asked for could not be written.
      return cannotWrite(e);
    }
  };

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
  // A save that a kill cut short leaves nothing behind for long.
  if (const std::filesystem::path scores = realPath(locations, kPlayerFileName); !scores.empty()) {
    disk.removeUnfinishedSaves(scores.string());
  }
  if (cl.headless) {
    HeadlessHost host(std::move(script), cl.startTime, files);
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
    return status;
  }
  SdlHostOptions options;
  options.script = std::move(script);
  options.mute = cl.mute;
  options.files = &files;
  if (cl.startTimeGiven) options.startTimeOfDay = cl.startTime;
  return runWithSdlHost(std::move(options), game);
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
