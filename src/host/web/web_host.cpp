#include "host/web/web_host.h"

#include <algorithm>
#include <span>

namespace tmz {
namespace {

// A scripted run keeps the thread for at most this long at a time, so the
// page stays responsive and shows its progress.
constexpr double kScriptSliceMs = 16;

}  // namespace

void toRgba(const Picture& picture, RgbaPicture& rgba) {
  std::array<std::array<std::uint8_t, 4>, 256> colours;
  for (std::size_t i = 0; i < 256; ++i) {
    colours[i] = {expandComponent(picture.palette[i * 3]), expandComponent(picture.palette[i * 3 + 1]),
                  expandComponent(picture.palette[i * 3 + 2]), 255};
  }
  for (std::size_t p = 0; p < picture.pixels.size(); ++p) {
    std::copy_n(colours[picture.pixels[p]].begin(), 4, rgba.begin() + static_cast<std::ptrdiff_t>(p * 4));
  }
}

WebHost::WebHost(Browser& browser, std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files)
    : VirtualTimeHost(std::move(script), startTimeOfDay, &files),
      browser_(browser),
      scripted_(scriptActive()),
      clock_(browser.nowMs()),
      lastYieldMs_(browser.nowMs()) {
  // Scripted, poll points ask only for a due key; played, the host is asked
  // at every poll point, which also presents a due frame.
  if (!scripted_) setKeysWaiting(true);
}

void WebHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  if (scripted_) {
    waitVirtual(deadline, keys);
  } else {
    waitReal(deadline, keys);
  }
}

void WebHost::waitVirtual(MachineTime deadline, std::vector<KeyPress>& keys) {
  try {
    VirtualTimeHost::waitUntil(deadline, keys);
  } catch (const HostExit&) {
    drawNow();
    throw;
  }
  yieldNowAndThen();
}

void WebHost::yieldNowAndThen() {
  const double nowMs = browser_.nowMs();
  if (nowMs - lastYieldMs_ < kScriptSliceMs) return;
  if (pictureChanged()) drawNow();
  browser_.sleep(0);
  lastYieldMs_ = browser_.nowMs();
}

void WebHost::waitReal(MachineTime deadline, std::vector<KeyPress>& keys) {
  for (;;) {
    // How far machine time may have come in this wait: as far as the page's
    // clock, but never past the deadline, however late the page woke us.
    const MachineTime real = clock_.at(browser_.nowMs());
    const MachineTime reached = std::max(now_, std::min(real, deadline));
    drawIfDue(reached);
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
    MachineTime wake = deadline;
    if (pictureChanged()) wake = std::min(wake, pacer_.nextFrameStart());
    browser_.sleep(clock_.msUntil(wake, browser_.nowMs()));
  }
}

void WebHost::takeKeys(std::vector<KeyPress>& keys) {
  if (scripted_) {
    VirtualTimeHost::takeKeys(keys);
    return;
  }
  drawIfDue(now_);
  keys.insert(keys.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
}

void WebHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  if (speaker_) speaker_->change(at, divisor);
}

void WebHost::pressKey(const KeyPress& key) {
  if (!scripted_) arrived_.push_back(key);
}

void WebHost::setVisible(bool visible) {
  if (visible) {
    clock_.resume(browser_.nowMs());
  } else {
    clock_.pause(browser_.nowMs());
  }
}

void WebHost::startAudio(int sampleRate) {
  if (!speaker_ && !scripted_) speaker_ = std::make_unique<WebSpeaker>(sampleRate, clock_.at(browser_.nowMs()));
}

void WebHost::renderAudio(float* out, std::size_t count) {
  if (speaker_) {
    speaker_->render(out, count, clock_.at(browser_.nowMs()));
  } else {
    std::fill_n(out, count, 0.0f);
  }
}

void WebHost::drawNow() {
  if (picture() == nullptr) return;
  toRgba(*picture(), *rgba_);
  browser_.draw(std::span<const std::uint8_t>(rgba_->data(), rgba_->size()));
  pacer_.presentedNow(*picture());
}

void WebHost::drawIfDue(MachineTime t) {
  if (picture() == nullptr || !pacer_.due(*picture(), t)) return;
  drawNow();
  pacer_.presented(*picture(), t);
}

}  // namespace tmz
