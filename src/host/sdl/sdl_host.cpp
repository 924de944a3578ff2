// SPDX-License-Identifier: GPL-3.0-or-later
// The window host: this thread owns SDL (window, events, gamepads,
// presenting) while the game runs on a thread of its own against a
// RealTimeHost. Where the window allows it, the game thread presents its
// frames itself while this thread waits for events, under the window's
// mutex, so that a frame wakes no second thread.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "host/exit_status.h"
#include "host/posix_files.h"
#include "host/sdl/display_wake.h"
#include "host/sdl/focus_pause.h"
#include "host/sdl/present_log.h"
#include "host/sdl/quiet_sound_library.h"
#include "host/sdl/real_time_host.h"
#include "host/sdl/screenshots.h"
#include "host/sdl/sdl_gamepads.h"
#include "host/sdl/sdl_keyboard.h"
#include "host/sdl/sdl_speaker.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/steady_machine_clock.h"
#include "host/standard_error.h"

namespace tmz {
namespace {

struct SdlLibrary {
  SdlLibrary() = default;
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  ~SdlLibrary() { SDL_Quit(); }
};

Hundredths localTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  return static_cast<Hundredths>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 + hundredths);
}

// Starts SDL's video on a real display. SDL would fall back on drivers that
// show nothing (offscreen, dummy); those are used only when asked for by
// name in SDL_VIDEODRIVER. Wayland is skipped where it cannot be reached,
// so its library does not complain on standard error.
bool startVideo(std::string& error) {
  // SIGINT and SIGTERM are the program's to handle (they end the game with
  // their own status), not SDL's to turn into a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  const bool waylandReachable = SDL_getenv("WAYLAND_DISPLAY") != nullptr || SDL_getenv("XDG_RUNTIME_DIR") != nullptr;
  error = "no display found";
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
    if (driver == "wayland" && !waylandReachable) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (driver == "x11") error = std::string("no display found: ") + SDL_GetError();
  }
  return false;
}

// Why the start made ahead of the run found no display, until the run
// tells it.
std::optional<std::string> earlyFailure;

// Started ahead of the run, or now.
bool videoStarted(std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  if (earlyFailure) {
    error = *std::exchange(earlyFailure, std::nullopt);
    return false;
  }
  return startVideo(error);
}

}  // namespace

void startSdlVideo() {
  std::string error;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !startVideo(error)) earlyFailure = error;
}

namespace {

// The display thread's side of a window run: it waits for events, hands the
// keys to the game thread, keeps the window's own keys, pauses the machine
// while the window is away, and presents the frames the game publishes.
class WindowSession {
 public:
  WindowSession(SdlHostOptions& options, SdlWindow& window, RealTimeHost& host, SdlSpeaker* speaker,
                const SteadyMachineClock& clock, DisplayWake& wake)
      : options_(options),
        window_(window),
        host_(host),
        speaker_(speaker),
        clock_(clock),
        wake_(wake),
        firstPictureDue_(std::chrono::steady_clock::now() + kFirstPictureAtTheLatest),
        screenshots_(options.pictureFolder),
        presentLog_(clock) {
    keyboard_.setKeyMap(keyMapPresses(options.settings.keys));
    muted_ = options.settings.mute;
    if (speaker_ != nullptr) speaker_->setVolume(muted_ ? 0 : options.settings.volume);
  }
  ~WindowSession() { gamepads_.reset(); }
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Serves the window until the game ends or the window is closed. The
  // window is this thread's while it runs, except while it waits for
  // events: then the game thread may present a frame itself.
  void run() {
    std::unique_lock lock(windowMutex_);
    showFirstPicture(lock);
    while (running_) {
      SDL_Event e;
      bool got = waitForEvent(e, lock);
      if (!got && !running_) break;
      if (gamepads_) {
        gamepads_->update(keys_);
        pressOrDrop();
      }
      if (!got) got = wake_.next(e);
      for (; got; got = wake_.next(e)) handle(e);
      window_.endNoticeIfDue();
      if (!recordNoticeShown_ && options_.recordNotKept) {
        if (std::string why = options_.recordNotKept(); !why.empty()) {
          window_.setLastingNotice(std::move(why));
          recordNoticeShown_ = true;
        }
      }
      followPause();
      present();
      if (!firstPictureShown_) afterFirstPicture();
    }
  }

  // The settings as the window leaves them.
  WindowSettings settings() const {
    WindowSettings s = options_.settings;
    s.fullscreen = window_.fullscreen();
    s.scaling = window_.scaling();
    window_.windowedSize(s.windowWidth, s.windowHeight);
    s.mute = muted_;
    return s;
  }

  // The frame-pacing figures, once the game thread has ended.
  void printStats() {
    // The game thread's, with what the display counted.
    FrameStats all = host_.stats();
    all.presented = stats_.presented;
    all.firstFrameSeconds = stats_.firstFrameSeconds;
    all.seconds = cyclesToSeconds(clock_.now());
    std::cout << "tamazkaze: " << window_.pathName() << "\n" << describe(all);
    if (speaker_ != nullptr && soundStarted_) std::cout << describe(speaker_->stats());
  }

 private:
  // Waits for the next event, no longer than until gamepads are due to be
  // read or a frame waits for the display's next refresh.
  bool waitForEvent(SDL_Event& e, std::unique_lock<std::mutex>& lock) {
    int timeout = gamepads_ ? gamepads_->msUntilUpdate() : msUntilFirstPictureDue();
    for (const int due : {window_.msUntilPresent(), window_.msUntilNoticeEnds()}) {
      if (due >= 0 && (timeout < 0 || due < timeout)) timeout = due;
    }
    const bool got = wake_.wait(e, timeout, lock);
    const unsigned wakes = wake_.takeWakes();
    noteWakes(wakes);
    if (!got && timeout < 0 && wakes == 0) {
      // Without events the window cannot be served: end as if it was closed.
      std::cerr << "tamazkaze: the window's events failed (" << SDL_GetError() << ")\n";
      host_.close();
      running_ = false;
    }
    return got;
  }

  void noteWakes(unsigned wakes) {
    if ((wakes & DisplayWake::kFrame) != 0) newFrame_ = true;
    if ((wakes & DisplayWake::kEnded) != 0) running_ = false;
  }

  void handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
      host_.close();
      running_ = false;
    } else if (wake_.handle(e)) {
      noteWakes(wake_.takeWakes());
    } else if (e.type == SDL_WINDOWEVENT) {
      onWindowEvent(e.window.event);
    } else if (e.type == SDL_KEYDOWN && windowKey(e.key.keysym)) {
      if (e.key.repeat == 0) onWindowKey(*windowKey(e.key.keysym));
    } else if (awaitingKey_ && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN)) {
      awaitingKey_ = false;
      resumeNow_ = true;
      dropText_ = e.type == SDL_KEYDOWN;
      window_.setPrompt(false);
    } else if (e.type == SDL_TEXTINPUT && dropText_) {
      dropText_ = false;  // the text of the key that resumed
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT) {
      dropText_ = false;
      keyboard_.read(e, keys_);
      press();
    } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      redraw_ = true;
    } else if (gamepads_ && gamepads_->handle(e, keys_)) {
      pressOrDrop();
    }
  }

  void onWindowEvent(Uint8 what) {
    if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) redraw_ = true;
    if (options_.focusPause) pauseReasons_ = afterWindowEvent(pauseReasons_, what);
  }

  void onWindowKey(WindowKey key) {
    switch (key) {
      case WindowKey::Mute:
        muted_ = !muted_;
        if (speaker_ != nullptr) speaker_->setVolume(muted_ ? 0 : options_.settings.volume);
        window_.showNotice(muted_ ? "sound off" : "sound on");
        break;
      case WindowKey::Fullscreen:
        if (!window_.toggleFullscreen()) {
          writeStandardErrorLine(std::string("cannot switch the whole screen on or off: ") + SDL_GetError());
        }
        break;
      case WindowKey::Scaling:
        window_.turnScaling();
        writeStandardErrorLine("scaling: " + std::string(scalingName(window_.scaling())));
        window_.showNotice(std::string(scalingName(window_.scaling())));
        redraw_ = true;
        break;
      case WindowKey::Screenshot:
        host_.takeChanges(frame_, frameChanges_);
        try {
          const std::string path = screenshots_.save(frame_);
          writeStandardErrorLine("screenshot saved as " + path + " and " + wideScreenshotPath(path));
          window_.showNotice("screenshot in " + screenshots_.folder());
        } catch (const std::runtime_error& failed) {
          writeStandardErrorLine(failed.what());
        }
        break;
    }
  }

  void press() {
    for (const KeyPress& k : keys_) host_.pressKey(k);
    keys_.clear();
  }
  // A gamepad's keys reach the game only while the machine runs.
  void pressOrDrop() {
    if (!paused_) press();
    keys_.clear();
  }

  // Pauses or resumes the machine when the reasons changed. The speaker
  // falls silent before the clock stops, and sounds again after it runs on,
  // so its stream and machine time stay in step.
  //
  // Back from the background the machine stays paused until the first key
  // or click, which the game does not get: the player's hand is on the
  // keys before the worm moves again.
  void followPause() {
    const bool away = pauseReasons_.any();
    if (away) {
      awaitingKey_ = false;
    } else if (paused_ && !awaitingKey_ && !resumeNow_) {
      awaitingKey_ = true;
      window_.setPrompt(true);
      redraw_ = true;
      return;
    }
    resumeNow_ = false;
    if ((away || awaitingKey_) == paused_) return;
    paused_ = away || awaitingKey_;
    if (paused_) {
      if (speaker_ != nullptr) speaker_->hold(true);
      host_.pause(true);
      if (gamepads_) gamepads_->letGo();
    } else {
      host_.pause(false);
      if (speaker_ != nullptr) speaker_->hold(false);
    }
    window_.setPaused(paused_);
    redraw_ = true;
  }

  // A new frame (or one a screenshot took) is presented where it changed;
  // an uncovered, resized or rescaled window is drawn again in full.
  void present() {
    if (newFrame_) host_.takeChanges(frame_, frameChanges_);
    newFrame_ = false;
    if (!running_) return;
    presentNewFrame();
    if (redraw_) window_.redraw();
    redraw_ = false;
    if (window_.presentIfDue()) presentLog_.presented(clock_, std::chrono::steady_clock::now(), {kWholePicture});
  }

 public:
  // Called on the game thread as it publishes a frame: presents it there
  // and then, when the window's way of presenting allows it and this
  // thread is waiting for events, so this thread need not wake for it.
  // False when this thread is to wake: the frame is left to it, or events
  // wait for it.
  bool presentFromGameThread() {
    if (!window_.presentsFromAnyThread()) return false;
    const std::unique_lock lock(windowMutex_, std::try_to_lock);
    if (!lock.owns_lock() || !running_) return false;
    host_.takeChanges(frame_, frameChanges_);
    presentNewFrame();
    // The first picture wakes this thread for what comes after it. Talking
    // to the window system may have read events off its connection, which
    // this thread's wait would not see come.
    return firstPictureShown_ && !window_.windowSystemEventsRead();
  }

 private:
  // The game's first picture goes up before the window's events are read
  // (reading them takes round trips to the window system that would hold
  // it back), as soon as the game thread has drawn it: presented there, or
  // here when the window's way of presenting wants this thread.
  void showFirstPicture(std::unique_lock<std::mutex>& lock) {
    if (!wake_.waitForWake(msUntilFirstPictureDue(), lock)) return;
    noteWakes(wake_.takeWakes());
    present();
    if (running_) afterFirstPicture();
  }

  // Once the game's first picture is on the screen, or it is late: then
  // the window is drawn black meanwhile. Then what the first picture need
  // not wait for: the window's smallest size, pointer and icon, the sound
  // device and the gamepads.
  void afterFirstPicture() {
    if (stats_.presented == 0) {
      if (std::chrono::steady_clock::now() < firstPictureDue_) return;
      window_.present(Picture{});
    }
    firstPictureShown_ = true;
    window_.finishOpening();
    window_.setIcon(options_.icon);
    startSound();
    gamepads_ = SdlGamepads::start();
  }

  // Opens the sound device; until then the game's changes wait in the
  // speaker's queue, in their places.
  void startSound() {
    soundStarted_ = true;
    if (speaker_ == nullptr) return;
    quietenSoundLibrary();
    // Without the audio subsystem the device does not open, which start()
    // tells.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!speaker_->start()) {
      writeStandardErrorLine("no sound device: playing silently");
      speaker_ = nullptr;
    }
  }
  // How long a wait for events may last before afterFirstPicture() is
  // due; -1 once it has run.
  int msUntilFirstPictureDue() const {
    if (firstPictureShown_) return -1;
    const auto left = firstPictureDue_ - std::chrono::steady_clock::now();
    return std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }

  void presentNewFrame() {
    if (frame_.version != presentedVersion_) {
      presentedVersion_ = frame_.version;
      const auto handedOver = std::chrono::steady_clock::now();
      presentLog_.presented(clock_, handedOver, window_.present(frame_, frameChanges_));
      frameChanges_.clear();
      if (stats_.presented++ == 0) {
        stats_.firstFrameSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - options_.programStart).count();
      }
    }
  }

  SdlHostOptions& options_;
  SdlWindow& window_;
  RealTimeHost& host_;
  SdlSpeaker* speaker_;
  const SteadyMachineClock& clock_;
  DisplayWake& wake_;
  // The window opens undrawn and shows the game's first picture as its
  // first; SDL's scan of the input devices for gamepads would only hold it
  // back. A first picture later than this gives way to a black window.
  static constexpr std::chrono::milliseconds kFirstPictureAtTheLatest{100};
  std::unique_ptr<SdlGamepads> gamepads_;
  bool firstPictureShown_ = false;
  bool soundStarted_ = false;
  std::chrono::steady_clock::time_point firstPictureDue_;
  ScreenshotFolder screenshots_;
  PresentLog presentLog_;
  FrameStats stats_;
  KeyboardReader keyboard_;
  std::vector<KeyPress> keys_;
  PauseReasons pauseReasons_;
  bool paused_ = false;
  bool recordNoticeShown_ = false;
  bool muted_ = false;
  bool awaitingKey_ = false;  // paused after the background, until a key or click
  bool resumeNow_ = false;    // that key or click came
  bool dropText_ = false;
  bool running_ = true;
  bool newFrame_ = false;
  bool redraw_ = false;
  Picture frame_;
  std::vector<PictureRect> frameChanges_;  // in frame_ since it was last presented
  std::uint64_t presentedVersion_ = 0;
  // The window, the presented frame and the figures: this thread's, but
  // for the moments it waits for events and lets the game thread present.
  std::mutex windowMutex_;
};

}  // namespace

int runWithSdlHost(SdlHostOptions options, const std::function<int(Host&)>& game) {
  SdlLibrary library;
  std::string error;
  std::unique_ptr<SdlWindow> window;
  if (videoStarted(error)) {
    window = SdlWindow::open(options.scale, options.fullscreen, error, options.settings.windowWidth,
                             options.settings.windowHeight);
  }
  if (!window) {
    std::cerr << "tamazkaze: cannot open a window (" << error << "); use --headless to run without one.\n";
    return exit_status::kNoWindow;
  }
  window->setScaling(options.scaling);
  window->setPromptMask(std::move(options.promptMask));
  DisplayWake wake(window->sdlWindow(), SDL_RegisterEvents(1));
  SDL_StartTextInput();

  // Machine time 0 is now, as the game starts.
  SteadyMachineClock clock;
  const Hundredths timeOfDay = options.startTimeOfDay.value_or(localTimeOfDay());
  std::unique_ptr<SdlSpeaker> speaker;
  if (!options.mute) speaker = SdlSpeaker::create(clock);
  RealTimeHost::SpeakerOut speakerOut;
  if (speaker) speakerOut = [s = speaker.get()](MachineTime at, std::uint32_t divisor) { s->change(at, divisor); };
  PosixFiles folderFiles;
  // The game thread presents a frame itself when it can, else this thread
  // is woken for it.
  std::atomic<WindowSession*> presenter{nullptr};
  RealTimeHost host(
      clock, std::move(options.script), timeOfDay, std::move(speakerOut),
      [&wake, &presenter] {
        WindowSession* session = presenter.load(std::memory_order_acquire);
        if (session == nullptr || !session->presentFromGameThread()) wake.frameReady();
      },
      options.files ? *options.files : folderFiles);

  int status = 0;
  std::exception_ptr failure;
  std::thread gameThread([&] {
    try {
      status = game(host);
    } catch (...) {
      failure = std::current_exception();
    }
    wake.gameEnded();
  });

  {
    WindowSession session(options, *window, host, speaker.get(), clock, wake);
    presenter.store(&session, std::memory_order_release);
    session.run();
    gameThread.join();
    presenter.store(nullptr, std::memory_order_release);
    if (options.stats) session.printStats();
    if (options.keepSettings) options.keepSettings(session.settings());
  }
  speaker.reset();
  window.reset();
  if (failure) std::rethrow_exception(failure);
  return status;
}

}  // namespace tmz
