#pragma once
// The log of pictures handed to the display, for the key-to-picture
// benchmark: with TMZ_PRESENT_LOG set to a file name, its first line gives
// machine time 0 on the steady clock, then one line per picture: the
// steady-clock time it was handed over, in nanoseconds, and the picture
// rectangles redrawn (x,y,w,h).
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
  void shown(std::chrono::steady_clock::time_point handedOver, const std::vector<PictureRect>& parts);

 private:
  struct Close {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace tmz
