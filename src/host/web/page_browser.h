#pragma once
// The browser build's side of the page: the calls into the page's script
// (web/page_library.js) and the functions the page calls back.
#include <optional>
#include <string>

#include "host/host.h"
#include "host/web/browser.h"

namespace tmz {

class WebHost;

class PageBrowser final : public Browser {
 public:
  double nowMs() override;
  void sleep(double ms) override;
  void draw(std::span<const std::uint8_t> rgba) override;
  void writeErrorLine(std::string_view line) override;
};

// Asks the page to store the kept files in the browser's storage; the
// reason when it could not.
std::optional<std::string> keepPageFiles();

// The time of day on the page's clock.
Hundredths pageTimeOfDay();

// From now until detached, the page's keys, visibility and audio reach
// `host`.
void attachToPage(WebHost* host);

// The game has ended with `status`.
void tellPageFinished(int status);

}  // namespace tmz
