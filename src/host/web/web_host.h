// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web host: the emulated PC in a browser tab, on one thread with the
// page. The game's waits give the thread back to the page (Browser::sleep),
// so a waiting game costs the tab next to nothing.
//
// Played, it runs on the page's clock (TabClock), and as in the window host
// machine time moves only while the game waits: a wait ends at its
// deadline, or at the machine time a key arrived. The clock pauses while the
// tab is hidden. Scripted (or asked for virtual time, as a replay checked
// as fast as it goes), it runs on virtual time exactly as the headless host
// does, giving the page the thread every few milliseconds of work, so the
// same script and start time give the same pictures in both.
//
// The picture is handed to the page as the game comes to a wait, never half
// way through a step, and only the rectangle that changed; the page shows
// the newest once a display frame.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/host.h"
#include "host/script.h"
#include "host/virtual_time_host.h"
#include "host/web/browser.h"
#include "host/web/tab_clock.h"
#include "host/web/web_speaker.h"

namespace tmz {

// The picture as four bytes (red, green, blue, 255) a pixel, each 6-bit
// component expanded to 8 bits.
using RgbaPicture = std::array<std::uint8_t, kScreenWidth * kScreenHeight * 4>;
void toRgba(const Picture& picture, RgbaPicture& rgba);
// The same, for the rows and columns of `rect` only.
void toRgba(const Picture& picture, PictureRect rect, RgbaPicture& rgba);

// Where two pictures differ: the smallest rectangle holding every pixel
// that differs, the whole picture when the palettes do.
PictureRect changedRect(const Picture& before, const Picture& after);

class WebHost final : public VirtualTimeHost {
 public:
  // With no script, the player's keys on the page's clock; with one, its
  // keys on virtual time. `browser` and `files` outlive the host.
  enum class Timing { Real, Virtual };
  WebHost(Browser& browser, std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files,
          Timing timing = Timing::Real);

  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  void setSpeaker(MachineTime at, std::uint32_t divisor) override;
  void writeErrorLine(std::string_view line) override { browser_.writeErrorLine(line); }

  bool onVirtualTime() const { return onVirtualTime_; }

  // The page's side, called while the game sleeps.
  // A key-down on the page; a scripted run takes no keys but its own.
  void pressKey(const KeyPress& key);
  // The tab was hidden or shown again.
  void setVisible(bool visible);
  // The page's audio has started; from now on the speaker sounds, rendered
  // here (renderAudio) or, after forwardAudio, wherever the page renders it
  // from the changes it is given (Browser::speakerChanged).
  void startAudio(int sampleRate);
  void forwardAudio();
  // The next `count` samples of the speaker, silence before startAudio.
  void renderAudio(float* out, std::size_t count);
  // The page's sound stream stopped for a while and goes on.
  void resyncAudio();
  // Machine time on the page's clock now (it runs on while the game computes).
  MachineTime clockNow() const;

  // Asks for `atRest` to be called once, when the game next waits, or in
  // the wait it is in once the page wakes it: where a run can end as if the
  // page had closed it.
  void callAtRest(std::function<void()> atRest);

  // Presents the frame as it is now, such as the last one when the game ends.
  void drawNow();

 private:
  void waitReal(MachineTime deadline, std::vector<KeyPress>& keys);
  void waitVirtual(MachineTime deadline, std::vector<KeyPress>& keys);
  // Gives the page the thread when the scripted run has kept it long enough.
  void yieldNowAndThen();
  void restIfAsked();

  Browser& browser_;
  const bool onVirtualTime_;
  TabClock clock_;

  std::vector<KeyPress> arrived_;
  std::unique_ptr<WebSpeaker> speaker_;
  bool forwardAudio_ = false;

  std::unique_ptr<RgbaPicture> rgba_ = std::make_unique<RgbaPicture>();
  std::unique_ptr<Picture> shown_;  // the picture as last handed over
  std::uint64_t shownVersion_ = 0;
  double lastYieldMs_ = 0;
  unsigned waitsSinceLook_ = 0;
  std::function<void()> atRest_;
};

}  // namespace tmz
