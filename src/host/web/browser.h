#pragma once
// What the web host needs of the page it runs in. The page's implementation
// (page_browser.cpp) exists only in the browser build; tests give their own.
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace tmz {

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
  // Presents a 320 x 200 frame, four bytes (red, green, blue, 255) a pixel.
  virtual void draw(std::span<const std::uint8_t> rgba) = 0;
  // The line the native hosts write to standard error.
  virtual void writeErrorLine(std::string_view line) = 0;
};

}  // namespace tmz
