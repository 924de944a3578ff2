// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/web_host.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace tmz {
namespace {

// A run on virtual time keeps the thread for at most this long at a time,
// so the page stays responsive and shows its progress.
constexpr double kVirtualSliceMs = 16;
// ... and looks at the page's clock only every so many waits: a look is a
// call out to the page, dearer than most waits.
constexpr unsigned kWaitsPerLook = 32;

constexpr int kRowBytes = kScreenWidth * 4;

}  // namespace

// Turns the palette into 256 finished pixels first, so that each pixel then costs one look-up.
// Only `rect`, which must lie inside the picture, is written; the rest of `rgba` keeps what it
// held.
void toRgba(const Picture& picture, PictureRect rect, RgbaPicture& rgba) {
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < 256; ++i) {
    // Each colour takes three palette bytes, so colour 2 starts at byte 6. Copying the four bytes
    // as a block keeps them in the order red, green, blue, 255 on any machine.
    const std::array<std::uint8_t, 4> c = {expandComponent(picture.palette[i * 3]),
                                           expandComponent(picture.palette[i * 3 + 1]),
                                           expandComponent(picture.palette[i * 3 + 2]), 255};
    std::memcpy(&colours[i], c.data(), 4);
  }
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const std::uint8_t* in = picture.pixels.data() + y * kScreenWidth + rect.x;
    std::uint8_t* out = rgba.data() + y * kRowBytes + rect.x * 4;
    for (int x = 0; x < rect.width; ++x) std::memcpy(out + x * 4, &colours[in[x]], 4);
  }
}

void toRgba(const Picture& picture, RgbaPicture& rgba) { toRgba(picture, {0, 0, kScreenWidth, kScreenHeight}, rgba); }

PictureRect changedRect(const Picture& before, const Picture& after) {
  // A new palette can recolour any pixel even where the indices are equal, so the whole picture
  // counts as changed.
  if (before.palette != after.palette) return {0, 0, kScreenWidth, kScreenHeight};
  auto row = [](const Picture& p, int y) { return p.pixels.data() + y * kScreenWidth; };
  int top = 0;
  while (top < kScreenHeight && std::memcmp(row(before, top), row(after, top), kScreenWidth) == 0) ++top;
  if (top == kScreenHeight) return {};
  // The loop below needs no lower bound: row `top` is known to differ and stops it.
  int bottom = kScreenHeight - 1;
  while (std::memcmp(row(before, bottom), row(after, bottom), kScreenWidth) == 0) --bottom;
  // Both start outside the picture and only move outwards. Each row is searched just beyond the
  // bounds found so far: with `left` at 40, the next row is compared in columns 0 to 39 only.
  int left = kScreenWidth;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* a = row(before, y);
    const std::uint8_t* b = row(after, y);
    for (int x = 0; x < left; ++x) {
      if (a[x] != b[x]) {
        left = x;
        break;
      }
    }
    for (int x = kScreenWidth - 1; x > right; --x) {
      if (a[x] != b[x]) {
        right = x;
        break;
      }
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// The base is built before the members, so its script can be asked here; an active script means
// virtual time whatever `timing` says.
WebHost::WebHost(Browser& browser, std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files,
                 Timing timing)
    : VirtualTimeHost(std::move(script), startTimeOfDay, &files),
      browser_(browser),
      onVirtualTime_(scriptActive() || timing == Timing::Virtual),
      clock_(browser.nowMs()),
      lastYieldMs_(browser.nowMs()) {
  // On virtual time, poll points ask only for a due key; played, the host
  // is asked at every poll point.
  if (!onVirtualTime_) setKeysWaiting(true);
}

void WebHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  restIfAsked();
  if (onVirtualTime_) {
    waitVirtual(deadline, keys);
  } else {
    waitReal(deadline, keys);
  }
}

void WebHost::waitVirtual(MachineTime deadline, std::vector<KeyPress>& keys) {
  try {
    VirtualTimeHost::waitUntil(deadline, keys);
  } catch (const HostExit&) {
    // The exception skips the yield below, so the last frame is drawn here before it goes on.
    drawNow();
    throw;
  }
  yieldNowAndThen();
}

void WebHost::yieldNowAndThen() {
  // The first 31 waits return here; the 32nd starts the count again and looks at the clock.
  if (++waitsSinceLook_ < kWaitsPerLook) return;
  waitsSinceLook_ = 0;
  const double nowMs = browser_.nowMs();
  if (nowMs - lastYieldMs_ < kVirtualSliceMs) return;
  drawNow();
  browser_.sleep(0);
  // Read anew, because the page may have kept the thread for some time; the next slice counts from
  // its return.
  lastYieldMs_ = browser_.nowMs();
}

void WebHost::waitReal(MachineTime deadline, std::vector<KeyPress>& keys) {
  // The game is at rest: what it drew is what it shows.
  drawNow();
  for (;;) {
    // How far machine time may have come in this wait: as far as the page's
    // clock, but never past the deadline, however late the page woke us.
    const MachineTime real = clock_.at(browser_.nowMs());
    // With a deadline of 1000, a clock at 1200 gives 1000 and one at 900 gives 900; a clock behind
    // now_ gives now_, so machine time never goes back.
    const MachineTime reached = std::max(now_, std::min(real, deadline));
    // Keys come before the deadline test and end the wait early, with now_ left at the time
    // reached.
    if (!arrived_.empty()) {
      now_ = reached;
      keys.insert(keys.end(), arrived_.begin(), arrived_.end());
      arrived_.clear();
      return;
    }
    if (reached >= deadline) {
      now_ = reached;
      return;
    }
    // While the tab is hidden this is infinite, the same value as kUntilWoken, so only the page
    // can end the sleep. Waking early does no harm, as the loop looks at keys and clock again.
    browser_.sleep(clock_.msUntil(deadline, browser_.nowMs()));
    restIfAsked();
  }
}

void WebHost::takeKeys(std::vector<KeyPress>& keys) {
  if (onVirtualTime_) {
    VirtualTimeHost::takeKeys(keys);
    return;
  }
  // Hands over every key that came, without moving now_. The keys-waiting flag is left raised, so
  // the next poll point asks again.
  keys.insert(keys.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
}

void WebHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  if (speaker_) speaker_->change(at, divisor);
  if (speaker_ || forwardAudio_) browser_.speakerChanged(at, divisor);
}

void WebHost::pressKey(const KeyPress& key) {
  // Keys pressed while a script is active are dropped, so they cannot disturb its run.
  if (!scriptActive()) arrived_.push_back(key);
}

void WebHost::setVisible(bool visible) {
  if (visible) {
    clock_.resume(browser_.nowMs());
  } else {
    clock_.pause(browser_.nowMs());
  }
}

MachineTime WebHost::clockNow() const { return onVirtualTime_ ? now_ : clock_.at(browser_.nowMs()); }

void WebHost::startAudio(int sampleRate) {
  if (!speaker_ && !forwardAudio_ && !onVirtualTime_) speaker_ = std::make_unique<WebSpeaker>(sampleRate, clockNow());
}

void WebHost::forwardAudio() {
  if (!onVirtualTime_) {
    // From here on renderAudio gives silence and startAudio does nothing, while setSpeaker goes on
    // telling the page of each change.
    speaker_.reset();
    forwardAudio_ = true;
  }
}

void WebHost::renderAudio(float* out, std::size_t count) {
  if (speaker_) {
    speaker_->render(out, count, clockNow());
  } else {
    std::fill_n(out, count, 0.0f);
  }
}

void WebHost::resyncAudio() {
  if (speaker_) speaker_->resync(clockNow());
}

void WebHost::callAtRest(std::function<void()> atRest) { atRest_ = std::move(atRest); }

void WebHost::restIfAsked() {
  if (!atRest_) return;
  // Moved out and cleared before the call, so it runs once, and a new one it sets through
  // callAtRest is kept for the next rest.
  const std::function<void()> atRest = std::move(atRest_);
  atRest_ = nullptr;
  atRest();
}

void WebHost::drawNow() {
  const Picture* drawn = picture();
  if (drawn == nullptr || (shown_ && drawn->version == shownVersion_)) return;
  PictureRect changed{0, 0, kScreenWidth, kScreenHeight};
  if (shown_) {
    changed = changedRect(*shown_, *drawn);
  } else {
    shown_ = std::make_unique<Picture>();
  }
  // Noted even if no pixel turns out to differ, so the same version is not compared again.
  shownVersion_ = drawn->version;
  if (changed.empty()) return;
  shown_->palette = drawn->palette;
  // Whole rows are copied from the first changed one on; rows outside the rectangle are equal
  // already, so shown_ matches the drawn picture again.
  const std::size_t from = static_cast<std::size_t>(changed.y) * kScreenWidth;
  std::memcpy(shown_->pixels.data() + from, drawn->pixels.data() + from,
              static_cast<std::size_t>(changed.height) * kScreenWidth);
  // Only the rectangle is converted: rgba_ still holds the rest from earlier frames, and the page
  // is given all of it.
  toRgba(*drawn, changed, *rgba_);
  browser_.draw(std::span<const std::uint8_t>(rgba_->data(), rgba_->size()), changed);
}

}  // namespace tmz
