// SPDX-License-Identifier: GPL-3.0-or-later
// tamazkaze in a web page: the game on the web host. The page passes the
// options of a scripted run (--script FILE --start-time T) or of a replay
// (--replay FILE, with --verify to replay on virtual time as fast as it
// goes) as arguments, with the file written into the page's file system.
// A game the player plays is recorded.
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "host/script.h"
#include "host/web/page_browser.h"
#include "host/web/web_files.h"
#include "host/web/web_host.h"
#include "presentation/pc.h"
#include "program/command_line.h"
#include "program/web_recordings.h"
#include "shell/run_game.h"

namespace {

// Where the page puts the files: those shipped with it, and those it keeps
// in the browser's storage.
constexpr const char* kShippedFolder = "/game";
constexpr const char* kKeptFolder = "/kept";

}  // namespace

int main(int argc, char** argv) {
  using namespace tmz;
  PageBrowser browser;
  CommandLine cl;
  std::vector<ScriptAction> script;
  try {
    cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.headless || !cl.wavPath.empty()) throw CommandLineError{"the page runs no headless game"};
    if (!cl.scriptPath.empty()) {
      std::ifstream in(cl.scriptPath, std::ios::binary);
      if (!in) throw CommandLineError{"cannot read the script " + cl.scriptPath};
      const std::string text{std::istreambuf_iterator<char>(in), {}};
      script = parseScript(text, "the script");
    }
  } catch (const CommandLineError& e) {
    browser.writeErrorLine(e.message);
    tellPageFinished(exit_status::kUsage);
    return exit_status::kUsage;
  } catch (const ScriptError& e) {
    browser.writeErrorLine(e.what());
    tellPageFinished(exit_status::kUsage);
    return exit_status::kUsage;
  }

  WebFiles files(kShippedFolder, kKeptFolder, keepPageFiles, lockPageFile);
  if (!cl.replayPath.empty()) {
    const int status =
        replayInPage(browser, files, cl.replayPath, cl.verify ? WebHost::Timing::Virtual : WebHost::Timing::Real);
    tellPageFinished(status);
    return status;
  }

  const Hundredths timeOfDay = cl.startTimeGiven || !script.empty() ? cl.startTime : pageTimeOfDay();
  const bool scripted = !script.empty();
  int status = 0;
  {
    WebHost host(browser, std::move(script), timeOfDay, files);
    attachToPage(&host);
    try {
      if (scripted) {
        auto pc = std::make_unique<Pc>(host);
        status = runGame(*pc);
      } else {
        status = playRecorded(host, files);
      }
    } catch (const HostExit&) {
      status = exit_status::kDone;
    } catch (const std::runtime_error& e) {
      // The run could not be recorded: its files cannot be read.
      browser.writeErrorLine(e.what());
      status = exit_status::kFailure;
    }
    // The last picture stays on the page.
    host.drawNow();
    attachToPage(nullptr);
  }
  tellPageFinished(status);
  return status;
}
