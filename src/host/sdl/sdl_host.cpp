// The window host: this thread owns SDL (window, events, presenting) while
// the game runs on a thread of its own against a RealTimeHost.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "host/posix_files.h"
#include "host/sdl/real_time_host.h"
#include "host/sdl/sdl_keyboard.h"
#include "host/sdl/sdl_speaker.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/steady_machine_clock.h"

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

void pushWake(Uint32 type, WakeCode code) {
  SDL_Event e{};
  e.type = type;
  e.user.code = code;
  SDL_PushEvent(&e);
}

}  // namespace

int runWithSdlHost(SdlHostOptions options, const std::function<int(Host&)>& game) {
  // SIGINT and SIGTERM are the program's to handle (they end the game with
  // their own status), not SDL's to turn into a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SdlLibrary library;
  std::string error;
  std::unique_ptr<SdlWindow> window;
  if (startVideo(error)) window = SdlWindow::open(error);
  if (!window) {
    std::cerr << "tamazkaze: cannot open a window (" << error << "); use --headless to run without one.\n";
    return 1;
  }
  const Uint32 wakeType = SDL_RegisterEvents(1);
  SDL_StartTextInput();

  // Machine time 0 is now, as the game starts.
  const SteadyMachineClock clock;
  const Hundredths timeOfDay = options.startTimeOfDay.value_or(localTimeOfDay());
  std::unique_ptr<SdlSpeaker> speaker;
  if (!options.mute && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) speaker = SdlSpeaker::open(clock);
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

  KeyboardReader keyboard;
  std::vector<KeyPress> keys;
  Picture shown;
  for (bool running = true; running;) {
    SDL_Event e;
    if (SDL_WaitEvent(&e) == 0) {
      // Without events the window cannot be served: end as if it was closed.
      std::cerr << "tamazkaze: the window's events failed (" << SDL_GetError() << ")\n";
      host.close();
      break;
    }
    bool newPicture = false, redraw = false;
    do {
      if (e.type == SDL_QUIT) {
        host.close();
        running = false;
      } else if (e.type == wakeType) {
        if (e.user.code == kGameEnded) running = false;
        if (e.user.code == kPictureReady) newPicture = true;
      } else if (e.type == SDL_WINDOWEVENT) {
        const Uint8 what = e.window.event;
        if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) redraw = true;
      } else if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT) {
        keys.clear();
        keyboard.read(e, keys);
        for (const KeyPress& k : keys) host.pressKey(k);
      } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        redraw = true;
      }
    } while (SDL_PollEvent(&e) != 0);
    if (newPicture && host.takePicture(shown)) redraw = true;
    if (redraw && running) window->present(shown);
  }
  gameThread.join();
  speaker.reset();
  window.reset();
  if (failure) std::rethrow_exception(failure);
  return status;
}

}  // namespace tmz
