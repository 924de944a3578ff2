// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/present_log.h"

#include <cstdlib>
#include <iostream>

namespace tmz {
namespace {

long long nanoseconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

PresentLog::PresentLog(const SteadyMachineClock& clock) {
  const char* path = std::getenv("TMZ_PRESENT_LOG");
  // file_ stays null here, which makes presented() return at once.
  if (path == nullptr) return;
  file_.reset(std::fopen(path, "w"));
  if (!file_) {
    std::cerr << "tamazkaze: cannot write the picture log " << path << "; going on without it\n";
    return;
  }
  // Puts an origin ahead of the first picture line and sets origin_, which presented() compares
  // with.
  writeOrigin(clock.start());
}

void PresentLog::writeOrigin(std::chrono::steady_clock::time_point origin) {
  origin_ = origin;
  std::fprintf(file_.get(), "origin %lld\n", nanoseconds(origin));
}

void PresentLog::presented(const SteadyMachineClock& clock, std::chrono::steady_clock::time_point handedOver,
                           const std::vector<PictureRect>& parts) {
  if (!file_) return;
  // A moved start is written before the picture's line, so a picture's time belongs to the nearest
  // origin line above it.
  if (clock.start() != origin_) writeOrigin(clock.start());
  std::fprintf(file_.get(), "%lld", nanoseconds(handedOver));
  // With no parts the line holds the time alone.
  for (const PictureRect& r : parts) std::fprintf(file_.get(), " %d,%d,%d,%d", r.x, r.y, r.w, r.h);
  std::fputc('\n', file_.get());
}

}  // namespace tmz
