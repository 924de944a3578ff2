// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/page_browser.h"

#include <emscripten/emscripten.h>

#include <array>
#include <string>

#include "host/web/dom_keyboard.h"
#include "host/web/web_host.h"

// The page's script (web/page_library.js).
extern "C" {
double tmz_page_now_ms();
void tmz_page_sleep(double ms);
void tmz_page_draw(const std::uint8_t* rgba, int x, int y, int width, int height);
void tmz_page_speaker(double at, unsigned divisor);
void tmz_page_error_line(const char* line);
// A result of 0 means the files were stored; keepPageFiles takes any other as a failure and
// fetches its reason with the next call.
int tmz_page_keep_files();
void tmz_page_keep_failure(char* into, int size);
void tmz_page_lock(const char* name);
void tmz_page_unlock(const char* name);
std::uint32_t tmz_page_time_of_day();
void tmz_page_attach(void* host);
void tmz_page_finished(int status);
void tmz_page_entry(const char* name);
void tmz_page_recording(const char* text, int size, double score, double level, double lives, int whole);
void tmz_page_replayed(const char* report, int replayed, int matches, int stopped, const char* screen, double score);
}

namespace tmz {

double PageBrowser::nowMs() { return tmz_page_now_ms(); }

void PageBrowser::sleep(double ms) { tmz_page_sleep(ms); }

void PageBrowser::draw(std::span<const std::uint8_t> rgba, PictureRect changed) {
  // The pointer is to the frame's first pixel, not the rectangle's: for a rectangle at x 10, y 5
  // the first changed byte lies (5 * 320 + 10) * 4 = 6440 bytes in.
  tmz_page_draw(rgba.data(), changed.x, changed.y, changed.width, changed.height);
}

void PageBrowser::speakerChanged(MachineTime at, std::uint32_t divisor) {
  tmz_page_speaker(static_cast<double>(at), divisor);
}

// A string_view need not end in a zero, so the line is copied into a string that does. The copy
// goes when the call returns, so the page must read it before then.
void PageBrowser::writeErrorLine(std::string_view line) { tmz_page_error_line(std::string(line).c_str()); }

std::optional<std::string> keepPageFiles() {
  if (tmz_page_keep_files() == 0) return std::nullopt;
  // The string returned below ends at the first zero, so the page must leave one within these 256
  // bytes. A buffer it leaves untouched gives an empty reason, which still counts as a failure
  // because the optional is set.
  std::array<char, 256> reason{};
  tmz_page_keep_failure(reason.data(), static_cast<int>(reason.size()));
  return std::string(reason.data());
}

namespace {

// Holds the page's lock for exactly as long as the object lives. Copying is deleted because a
// copy's destructor would unlock the same name a second time.
class PageFileLock final : public FileLock {
 public:
  explicit PageFileLock(std::string name) : name_(std::move(name)) { tmz_page_lock(name_.c_str()); }
  ~PageFileLock() override { tmz_page_unlock(name_.c_str()); }
  PageFileLock(const PageFileLock&) = delete;
  PageFileLock& operator=(const PageFileLock&) = delete;

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<FileLock> lockPageFile(const std::string& name) { return std::make_unique<PageFileLock>(name); }

// The remainder keeps the result below a full day: a count of exactly kHundredthsPerDay becomes 0.
Hundredths pageTimeOfDay() { return tmz_page_time_of_day() % kHundredthsPerDay; }

// The page gets the bare address and hands it back to the tmz_web functions below, which call
// straight through it, so the host must live as long as the page may call them.
void attachToPage(WebHost* host) { tmz_page_attach(host); }

void tellPageFinished(int status) { tmz_page_finished(status); }

void tellPageEntry(const char* name) { tmz_page_entry(name); }

void tellPageRecording(const std::string& text, const PageRecordingFacts& facts) {
  tmz_page_recording(text.data(), static_cast<int>(text.size()), facts.score, facts.level, facts.lives,
                     facts.whole ? 1 : 0);
}

void tellPageReplayed(const std::string& report, const PageReplayFacts& facts) {
  tmz_page_replayed(report.c_str(), facts.replayed ? 1 : 0, facts.matches ? 1 : 0, facts.stopped ? 1 : 0,
                    facts.screen.c_str(), facts.score);
}

}  // namespace tmz

// What the page calls, with the host it was given by attachToPage.
extern "C" {

// Bits of what the page does with a keydown.
enum : int { kPreventDefault = 1, kToggleFullscreen = 2 };
// Bits of `modifiers`, which the page must set by these same values: Ctrl and Alt together arrive
// as 3, which readDomKeyDown does not take for a browser shortcut.
enum : int { kCtrl = 1, kAlt = 2, kMeta = 4, kNumLock = 8 };

EMSCRIPTEN_KEEPALIVE int tmz_web_key_down(tmz::WebHost* host, const char* code, const char* key, int modifiers) {
  // The fields are filled by position, so their order must stay that of DomKeyDown.
  const tmz::DomKeyAction action = tmz::readDomKeyDown({code, key, (modifiers & kCtrl) != 0, (modifiers & kAlt) != 0,
                                                        (modifiers & kMeta) != 0, (modifiers & kNumLock) != 0});
  // While a script is active the host drops the press, but the page is still told below whether to
  // hold back the browser's own action.
  if (action.press) host->pressKey(*action.press);
  return (action.preventDefault ? kPreventDefault : 0) | (action.toggleFullscreen ? kToggleFullscreen : 0);
}

EMSCRIPTEN_KEEPALIVE void tmz_web_visible(tmz::WebHost* host, int visible) { host->setVisible(visible != 0); }

// This is the game's own time, which moves as the game waits; tmz_web_clock_cycles follows the
// page's clock between waits too when the game is played.
EMSCRIPTEN_KEEPALIVE double tmz_web_machine_seconds(tmz::WebHost* host) { return tmz::cyclesToSeconds(host->now()); }

EMSCRIPTEN_KEEPALIVE void tmz_web_start_audio(tmz::WebHost* host, int sampleRate) { host->startAudio(sampleRate); }

EMSCRIPTEN_KEEPALIVE void tmz_web_render_audio(tmz::WebHost* host, float* out, int count) {
  // `count` must not be negative, as the cast would turn it into a huge size, and `out` must have
  // room for that many floats.
  host->renderAudio(out, static_cast<std::size_t>(count));
}

EMSCRIPTEN_KEEPALIVE void tmz_web_forward_audio(tmz::WebHost* host) { host->forwardAudio(); }

EMSCRIPTEN_KEEPALIVE void tmz_web_resync_audio(tmz::WebHost* host) { host->resyncAudio(); }

// Machine time on the page's clock, in cycles (exact in a double for far
// longer than any run).
EMSCRIPTEN_KEEPALIVE double tmz_web_clock_cycles(tmz::WebHost* host) { return static_cast<double>(host->clockNow()); }

}  // extern "C"
