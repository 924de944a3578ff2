// The window host: this thread owns SDL (window, events, gamepads,
// presenting) while the game runs on a thread of its own against a
// RealTimeHost.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/exit_status.h"
#include "host/posix_files.h"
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

// The user event codes the game thread wakes this thread with.
enum WakeCode : Sint32 { kPictureReady = 1, kGameEnded = 2 };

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

// The speaker on the sound device, or nothing (and one line saying so)
// when there is none.
std::unique_ptr<SdlSpeaker> openSpeaker(const SteadyMachineClock& clock) {
  quietenSoundLibrary();
  std::unique_ptr<SdlSpeaker> speaker;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) speaker = SdlSpeaker::open(clock);
  if (!speaker) writeStandardErrorLine("no sound device: playing silently");
  return speaker;
}

void pushWake(Uint32 type, WakeCode code) {
  SDL_Event e{};
  e.type = type;
  e.user.code = code;
  SDL_PushEvent(&e);
}

// Why the machine is held: the window lost the keyboard, or is minimised
// or hidden. Only a change seen in the window's events holds it, so a
// window that never had the keyboard (a desktop without a window manager)
// runs.
struct HoldReasons {
  bool unfocused = false;
  bool minimised = false;
  bool any() const { return unfocused || minimised; }

  void follow(Uint8 windowEvent) {
    switch (windowEvent) {
      case SDL_WINDOWEVENT_FOCUS_LOST: unfocused = true; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused = false; break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: minimised = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: minimised = false; break;
      default: break;
    }
  }
};

}  // namespace

int runWithSdlHost(SdlHostOptions options, const std::function<int(Host&)>& game) {
  // SIGINT and SIGTERM are the program's to handle (they end the game with
  // their own status), not SDL's to turn into a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SdlLibrary library;
  std::string error;
  std::unique_ptr<SdlWindow> window;
  if (startVideo(error)) window = SdlWindow::open(options.scale, options.fullscreen, error);
  if (!window) {
    std::cerr << "tamazkaze: cannot open a window (" << error << "); use --headless to run without one.\n";
    return exit_status::kNoWindow;
  }
  window->setScaling(options.scaling);
  window->setIcon(options.icon);
  const Uint32 wakeType = SDL_RegisterEvents(1);
  SDL_StartTextInput();

  // Machine time 0 is now, as the game starts.
  SteadyMachineClock clock;
  const Hundredths timeOfDay = options.startTimeOfDay.value_or(localTimeOfDay());
  std::unique_ptr<SdlSpeaker> speaker;
  if (!options.mute) speaker = openSpeaker(clock);
  RealTimeHost::SpeakerOut speakerOut;
  if (speaker) speakerOut = [s = speaker.get()](MachineTime at, std::uint32_t divisor) { s->change(at, divisor); };
  PosixFiles folderFiles;
  RealTimeHost host(
      clock, std::move(options.script), timeOfDay, std::move(speakerOut),
      [wakeType] { pushWake(wakeType, kPictureReady); }, options.files ? *options.files : folderFiles);

  int status = 0;
  std::exception_ptr failure;
  std::thread gameThread([&] {
    try {
      status = game(host);
    } catch (...) {
      failure = std::current_exception();
    }
    pushWake(wakeType, kGameEnded);
  });

  std::unique_ptr<SdlGamepads> gamepads = SdlGamepads::start();
  ScreenshotFolder screenshots(options.pictureFolder);
  HoldReasons holdReasons;
  bool held = false;
  KeyboardReader keyboard;
  std::vector<KeyPress> keys;
  Picture shown;
  std::uint64_t presentedVersion = 0;
  PresentLog presentLog(clock);
  FrameStats stats;
  auto press = [&] {
    for (const KeyPress& k : keys) host.pressKey(k);
    keys.clear();
  };
  for (bool running = true; running;) {
    SDL_Event e;
    // Gamepads are read between waits, so a wait lasts until they are due.
    int timeout = gamepads ? gamepads->msUntilUpdate() : -1;
    // A picture waiting for the display's next refresh shortens the wait.
    const int presentIn = window->msUntilPresent();
    if (presentIn >= 0 && (timeout < 0 || presentIn < timeout)) timeout = presentIn;
    bool got = (timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout)) != 0;
    if (!got && timeout < 0) {
      // Without events the window cannot be served: end as if it was closed.
      std::cerr << "tamazkaze: the window's events failed (" << SDL_GetError() << ")\n";
      host.close();
      break;
    }
    if (gamepads) {
      gamepads->update(keys);
      if (!held) press();
      keys.clear();
    }
    if (!got) got = SDL_PollEvent(&e) != 0;
    bool newPicture = false, redraw = false;
    for (; got; got = SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) {
        host.close();
        running = false;
      } else if (e.type == wakeType) {
        if (e.user.code == kGameEnded) running = false;
        if (e.user.code == kPictureReady) newPicture = true;
      } else if (e.type == SDL_WINDOWEVENT) {
        const Uint8 what = e.window.event;
        if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) redraw = true;
        if (options.focusPause) holdReasons.follow(what);
      } else if (e.type == SDL_KEYDOWN && windowKey(e.key.keysym)) {
        if (e.key.repeat != 0) continue;
        switch (*windowKey(e.key.keysym)) {
          case WindowKey::Fullscreen:
            if (!window->toggleFullscreen()) {
              writeStandardErrorLine(std::string("cannot switch the whole screen on or off: ") + SDL_GetError());
            }
            break;
          case WindowKey::Scaling:
            window->setScaling(nextScaling(window->scaling()));
            writeStandardErrorLine("scaling: " + std::string(scalingName(window->scaling())));
            redraw = true;
            break;
          case WindowKey::Screenshot:
            host.takePicture(shown);
            try {
              writeStandardErrorLine("screenshot saved as " + screenshots.save(shown));
            } catch (const std::runtime_error& failed) {
              writeStandardErrorLine(failed.what());
            }
            break;
        }
      } else if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT) {
        keyboard.read(e, keys);
        press();
      } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        redraw = true;
      } else if (gamepads && gamepads->handle(e, keys)) {
        if (!held) press();
        keys.clear();
      }
    }
    if (holdReasons.any() != held) {
      held = holdReasons.any();
      // The speaker falls silent before the clock stops, and sounds again
      // after it runs on, so its stream and machine time stay in step.
      if (held) {
        if (speaker) speaker->hold(true);
        host.hold(true);
        if (gamepads) gamepads->letGo();
      } else {
        host.hold(false);
        if (speaker) speaker->hold(false);
      }
      window->setHeld(held);
      redraw = true;
    }
    if (newPicture) host.takePicture(shown);
    // A new picture (or one a screenshot took) is shown where it changed;
    // an uncovered, resized or rescaled window is drawn again in full.
    if (shown.version != presentedVersion && running) {
      presentedVersion = shown.version;
      const auto handedOver = std::chrono::steady_clock::now();
      presentLog.shown(clock, handedOver, window->present(shown));
      if (stats.shown++ == 0) {
        stats.firstPictureSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - options.programStart).count();
      }
    }
    if (redraw && running) window->redraw();
    if (running && window->presentIfDue()) presentLog.shown(clock, std::chrono::steady_clock::now(), {kWholePicture});
  }
  gameThread.join();
  if (options.stats) {
    const FrameStats fromGame = host.stats();
    stats.published = fromGame.published;
    stats.overtaken = fromGame.overtaken;
    stats.lateness = fromGame.lateness;
    stats.seconds = cyclesToSeconds(clock.now());
    std::cout << "tamazkaze: " << window->pathName() << "\n" << describe(stats);
    if (speaker) std::cout << describe(speaker->stats());
  }
  gamepads.reset();
  speaker.reset();
  window.reset();
  if (failure) std::rethrow_exception(failure);
  return status;
}

}  // namespace tmz
