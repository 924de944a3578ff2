// SPDX-License-Identifier: GPL-3.0-or-later
// The window module: the SDL host behind one entry point, which the program
// loads when it opens a window.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "host/data_folders.h"
#include "host/exit_status.h"
#include "host/sdl/screenshots.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_settings.h"
#include "program/window_run.h"

namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void tmz_start_video() { tmz::startSdlVideo(); }

extern "C" __attribute__((visibility("default"))) int tmz_run_window(tmz::WindowRun* run) {
  // Screenshots go to the game's folder in the player's pictures, else
  // beside the best result.
  const std::filesystem::path pictures = tmz::picturesFolder(
      environmentValue("XDG_PICTURES_DIR"), environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"));
  run->options.pictureFolder = tmz::screenshotFolder(pictures, run->dataFolder);

  // The kept settings, under what the command line chose; kept again at
  // the end (a key map given to try is not).
  const std::filesystem::path settingsPath =
      tmz::windowSettingsPath(environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"));
  bool keep = false;
  tmz::WindowSettings kept = tmz::loadWindowSettings(settingsPath, keep);
  tmz::SdlHostOptions& options = run->options;
  if (!run->fullscreenGiven) options.fullscreen = kept.fullscreen;
  if (!run->scalingGiven) options.scaling = kept.scaling;
  options.settings = kept;
  if (!run->keyMapPath.empty()) {
    std::ifstream in(run->keyMapPath, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const std::optional<tmz::WindowSettings> tried = tmz::parseWindowSettings(text, error);
    if (!in || !tried) {
      std::cerr << "tamazkaze: cannot use the key map " << run->keyMapPath << ": "
                << (!in ? std::string("cannot be read") : error) << "\n";
      return tmz::exit_status::kUsage;
    }
    options.settings.keys = tried->keys;
  }
  if (keep) {
    options.keepSettings = [settingsPath, keys = kept.keys](const tmz::WindowSettings& at) {
      tmz::WindowSettings s = at;
      s.keys = keys;
      tmz::saveWindowSettings(settingsPath, s);
    };
  }
  return tmz::runWithSdlHost(std::move(run->options), run->game);
}
