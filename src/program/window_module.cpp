// The window module: the SDL host behind one entry point, which the program
// loads when it opens a window.
#include <cstdlib>
#include <optional>
#include <string>

#include "host/data_folders.h"
#include "host/sdl/screenshots.h"
#include "host/sdl/sdl_host.h"
#include "program/window_run.h"

namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tmz_run_window(tmz::WindowRun* run) {
  // Screenshots go to the game's folder in the player's pictures, else
  // beside the best result.
  const std::filesystem::path pictures = tmz::picturesFolder(
      environmentValue("XDG_PICTURES_DIR"), environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"));
  run->options.pictureFolder = tmz::screenshotFolder(pictures, run->dataFolder);
  return tmz::runWithSdlHost(std::move(run->options), run->game);
}
