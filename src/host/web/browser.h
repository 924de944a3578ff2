// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the web host needs of the page it runs in. The page's implementation
// (page_browser.cpp) exists only in the browser build; tests give their own.
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "host/machine_time.h"

namespace tmz {

// A rectangle of the 320 x 200 picture, in pixels.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

class Browser {
 public:
  static constexpr double kUntilWoken = std::numeric_limits<double>::infinity();

  virtual ~Browser() = default;

  // Real time in milliseconds, on a clock that never goes back.
  virtual double nowMs() = 0;
  // Gives the page the thread for `ms` milliseconds, or less when the page
  // wakes the game (a key, the tab shown again); kUntilWoken sets no time.
  // 0 only lets the page handle what is waiting.
  virtual void sleep(double ms) = 0;
  // Presents the 320 x 200 frame, four bytes (red, green, blue, 255) a
  // pixel, of which only `changed` differs from the picture handed over
  // before; the page shows the newest at its next display frame.
  virtual void draw(std::span<const std::uint8_t> rgba, PictureRect changed) = 0;
  // The line the native hosts write to standard error.
  virtual void writeErrorLine(std::string_view line) = 0;
  // From machine time `at` on, the speaker's divisor (0 silence), once the
  // page's sound has started: the page knows when it is silent, and feeds
  // a synthesiser of its own when the sound runs elsewhere.
  virtual void speakerChanged(MachineTime /*at*/, std::uint32_t /*divisor*/) {}
};

}  // namespace tmz
