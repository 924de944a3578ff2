// The window module: the SDL host behind one entry point, which the program
// loads when it opens a window.
#include <cstdlib>

#include "host/sdl/screenshots.h"
#include "host/sdl/sdl_host.h"
#include "program/window_run.h"

extern "C" __attribute__((visibility("default"))) int tmz_run_window(tmz::WindowRun* run) {
  // Screenshots go to the player's pictures, else beside the best result.
  run->options.pictureFolder = tmz::screenshotFolder(std::getenv("XDG_PICTURES_DIR"), run->dataFolder);
  return tmz::runWithSdlHost(std::move(run->options), run->game);
}
