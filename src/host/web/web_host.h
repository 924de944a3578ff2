#pragma once
// The web host: the emulated PC in a browser tab, on one thread with the
// page. The game's waits give the thread back to the page (Browser::sleep),
// so a waiting game costs the tab next to nothing.
//
// Played, it runs on the page's clock (TabClock), and as in the window host
// machine time moves only while the game waits: a wait ends at its
// deadline, or at the machine time a key arrived. The clock pauses while the
// tab is hidden. Scripted, it runs on virtual time exactly as the headless
// host does, giving the page the thread every few milliseconds of work, so
// the same script and start time give the same pictures in both.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "host/frame_pacer.h"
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

class WebHost final : public VirtualTimeHost {
 public:
  // With no script, the player's keys on the page's clock; with one, its
  // keys on virtual time. `browser` and `files` outlive the host.
  WebHost(Browser& browser, std::vector<ScriptAction> script, Hundredths startTimeOfDay, Files& files);

  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override;
  void takeKeys(std::vector<KeyPress>& keys) override;
  void setSpeaker(MachineTime at, std::uint32_t divisor) override;
  void writeErrorLine(std::string_view line) override { browser_.writeErrorLine(line); }

  bool scripted() const { return scripted_; }

  // The page's side, called while the game sleeps.
  // A key-down on the page; a scripted run takes no keys but its own.
  void pressKey(const KeyPress& key);
  // The tab was hidden or shown again.
  void setVisible(bool visible);
  // The page's audio has started; from now on the speaker sounds.
  void startAudio(int sampleRate);
  // The next `count` samples of the speaker, silence before startAudio.
  void renderAudio(float* out, std::size_t count);

  // Presents the frame as it is now, such as the last one when the game ends.
  void drawNow();

 private:
  void waitReal(MachineTime deadline, std::vector<KeyPress>& keys);
  void waitVirtual(MachineTime deadline, std::vector<KeyPress>& keys);
  // Gives the page the thread when the scripted run has kept it long enough.
  void yieldNowAndThen();
  // Draws a changed picture, at most once a display frame.
  void drawIfDue(MachineTime t);
  bool pictureChanged() const { return picture() != nullptr && pacer_.changed(*picture()); }

  Browser& browser_;
  const bool scripted_;
  TabClock clock_;

  std::vector<KeyPress> arrived_;
  std::unique_ptr<WebSpeaker> speaker_;

  std::unique_ptr<RgbaPicture> rgba_ = std::make_unique<RgbaPicture>();
  FramePacer pacer_;
  double lastYieldMs_ = 0;
};

}  // namespace tmz
