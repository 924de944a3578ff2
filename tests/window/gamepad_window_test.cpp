// SPDX-License-Identifier: GPL-3.0-or-later
// A virtual gamepad plays the real game in the real window (on a desktop
// with a window manager: run through session.sh): it starts a game from
// the menu, steers the worm right and then up with the D-pad and the
// stick, and goes back to the title with B.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/memory_files.h"
#include "host/sdl/sdl_host.h"
#include "presentation/pc.h"
#include "shell/run_game.h"
#include "support/game_run.h"

namespace tmz {
namespace {

using namespace std::chrono_literals;

// The window's host, passed through; at every wait of the game it keeps a
// copy of the picture for the test's thread to look at.
class WatchedHost final : public Host {
 public:
  explicit WatchedHost(Host& inner) : inner_(inner) {}

  MachineTime now() override { return inner_.now(); }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override {
    if (picture_ != nullptr) {
      std::lock_guard lock(mutex_);
      copy_ = *picture_;
    }
    inner_.waitUntil(deadline, keys);
  }
  void takeKeys(std::vector<KeyPress>& keys) override { inner_.takeKeys(keys); }
  void attachPicture(const Picture& picture) override {
    picture_ = &picture;
    inner_.attachPicture(picture);
  }
  Hundredths startTimeOfDay() override { return inner_.startTimeOfDay(); }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override { inner_.setSpeaker(at, divisor); }
  Files& files() override { return inner_.files(); }
  void writeErrorLine(std::string_view line) override { inner_.writeErrorLine(line); }

  Picture picture() {
    std::lock_guard lock(mutex_);
    return copy_;
  }

 private:
  Host& inner_;
  const Picture* picture_ = nullptr;
  std::mutex mutex_;
  Picture copy_;
};

std::string gameFile(const std::string& name) {
  std::ifstream in(std::string(TMZ_GAME_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Polls `condition` until it holds or a generous time has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds timeout = 30s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

bool menuShown(const Picture& p) {
  return test::textCellColor(p, 10, 17) == 39 && test::textCellColor(p, 22, 18) == 52;  // START lit, END drawn
}

// A worm's colour (32 and up) anywhere in the field's pixels x0..x1, y0..y1.
bool wormIn(const Picture& p, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (test::pixelAt(p, x, y) >= 32) return true;
    }
  }
  return false;
}

bool playing(const Picture& p) {
  // The wall round level 1 (colour 15) and the worm on its start cell (4, 8).
  return test::pixelAt(p, 7, 7) == 15 && test::pixelAt(p, 312, 192) == 15 && wormIn(p, 20, 40, 24, 44);
}

class Pad {
 public:
  Pad() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
  }
  ~Pad() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
  }
  bool ok() const { return joystick_ != nullptr; }
  // Whether the window's host has taken it as a game controller.
  bool taken() const { return SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick_)) != nullptr; }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
  // A press long enough for the host's reading of the pad to see.
  void tap(SDL_GameControllerButton b) {
    button(b, true);
    std::this_thread::sleep_for(100ms);
    button(b, false);
  }

 private:
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

void closeWindow() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

TEST(GamepadInTheWindow, StartsAGameAndSteersTheWorm) {
  MemoryFiles files({{"Levels.dat", gameFile("Levels.dat")}, {"High.dat", gameFile("High.dat")}});
  ASSERT_FALSE(files.contents["Levels.dat"].empty());
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlHostOptions options;
  options.mute = true;
  options.files = &files;

  std::atomic<bool> steered{false};
  const int status = runWithSdlHost(std::move(options), [&](Host& windowHost) {
    WatchedHost host(windowHost);
    std::thread player([&] {
      auto failed = [&](const char* what) {
        ADD_FAILURE() << what;
        closeWindow();
      };
      if (!eventually([&] { return menuShown(host.picture()); })) return failed("the menu did not appear");
      // Pads are heard only by the window that has the keyboard; a failed
      // activation shows as the pad not being taken below.
      if (std::system("xdotool search --onlyvisible --name '^TAMAZKAZE' windowactivate --sync >/dev/null 2>&1") != 0) {
      }
      Pad pad;
      if (!pad.ok()) return failed(SDL_GetError());
      if (!eventually([&] { return pad.taken(); })) return failed("the host did not take the pad");

      // A on START. Pressed again only if the first press went unheard
      // (the window had not got the keyboard yet).
      bool started = false;
      for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        pad.tap(SDL_CONTROLLER_BUTTON_A);
        started = eventually([&] { return playing(host.picture()); }, 6s);
      }
      if (!started) return failed("A did not start a game");

      // The D-pad's right arrow: the worm leaves its start cell rightwards.
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
      const bool right = eventually([&] { return wormIn(host.picture(), 35, 40, 39, 44); });
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
      if (!right) return failed("the D-pad did not steer the worm right");

      // The stick up: the worm climbs above its row.
      pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
      const bool up = eventually([&] { return wormIn(host.picture(), 25, 5, 314, 34); });
      pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
      if (!up) return failed("the stick did not steer the worm up");

      // B is Esc: back to the title (after the crash pause, if the worm
      // has met the wall meanwhile).
      pad.tap(SDL_CONTROLLER_BUTTON_B);
      if (!eventually([&] { return menuShown(host.picture()); })) return failed("B did not go back to the title");
      steered = true;
      closeWindow();
    });
    int result = 0;
    try {
      auto pc = std::make_unique<Pc>(host);
      result = runGame(*pc);
    } catch (const HostExit&) {
    }
    player.join();
    return result;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(steered);
}

}  // namespace
}  // namespace tmz
