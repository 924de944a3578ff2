// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log of pictures handed to the display, for the key-to-picture
// benchmark: with TMZ_PRESENT_LOG set to a file name, a line "origin N"
// gives machine time 0 on the steady clock (again whenever a pause moved
// it), and one line per picture the steady-clock time it was handed over,
// in nanoseconds, and the picture rectangles redrawn (x,y,w,h).
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/sdl/picture_changes.h"
#include "host/sdl/steady_machine_clock.h"

namespace tmz {

class PresentLog {
 public:
  // Opens the log when TMZ_PRESENT_LOG names one; a log that cannot be
  // written is said so on standard error and left out.
  explicit PresentLog(const SteadyMachineClock& clock);
  void presented(const SteadyMachineClock& clock, std::chrono::steady_clock::time_point handedOver,
                 const std::vector<PictureRect>& parts);

 private:
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void writeOrigin(std::chrono::steady_clock::time_point origin);

  std::unique_ptr<std::FILE, Close> file_;
  std::chrono::steady_clock::time_point origin_;
};

}  // namespace tmz
