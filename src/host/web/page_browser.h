// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser build's side of the page: the calls into the page's script
// (web/page_library.js) and the functions the page calls back.
#include <memory>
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
  void draw(std::span<const std::uint8_t> rgba, PictureRect changed) override;
  void speakerChanged(MachineTime at, std::uint32_t divisor) override;
  void writeErrorLine(std::string_view line) override;
};

// Asks the page to store the kept files in the browser's storage; the
// reason when it could not.
std::optional<std::string> keepPageFiles();

// Locks the kept file `name` against the saves of the page's other tabs,
// and brings the kept files up to date from the browser's storage; the
// lock goes with the returned object.
std::unique_ptr<FileLock> lockPageFile(const std::string& name);

// The time of day on the page's clock.
Hundredths pageTimeOfDay();

// From now until detached, the page's keys, visibility and audio reach
// `host`.
void attachToPage(WebHost* host);

// The game has ended with `status`.
void tellPageFinished(int status);

// The game comes to the entry point `name` ("showTitle", ...).
void tellPageEntry(const char* name);

// A recording of the run for the page to keep or save: `whole` when the run
// has ended, else the run so far, closed where it stands.
struct PageRecordingFacts {
  float score = 0, level = 0, lives = 0;
  bool whole = false;
};
void tellPageRecording(const std::string& text, const PageRecordingFacts& facts);

// How a replay in the page ended, with the report the native program prints.
struct PageReplayFacts {
  bool replayed = false;  // false: the recording could not be replayed at all
  bool matches = false;
  bool stopped = false;
  std::string screen;  // the final screen's digest
  float score = 0;
};
void tellPageReplayed(const std::string& report, const PageReplayFacts& facts);

}  // namespace tmz
