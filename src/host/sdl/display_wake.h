// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wakes the display thread from the game thread without a round trip
// through the X server: an eventfd that the display thread polls together
// with the window system's connection. Where there is no such connection
// to poll (a window system other than X11), the thread waits in SDL and is
// woken by an event pushed into SDL's queue instead.
#include <SDL.h>

#include <atomic>
#include <mutex>

namespace tmz {

class DisplayWake {
 public:
  // `window` is the display thread's window; `wakeType` an SDL user event
  // type for the fallback.
  DisplayWake(SDL_Window* window, Uint32 wakeType);
  ~DisplayWake();
  DisplayWake(const DisplayWake&) = delete;
  DisplayWake& operator=(const DisplayWake&) = delete;

  // From any thread: a new frame waits, or the game has ended.
  void frameReady() { notify(kFrame); }
  void gameEnded() { notify(kEnded); }

  // The display thread's wait: true with `e` set when an SDL event came;
  // false when the wait timed out (timeoutMs >= 0) or a wake came, which
  // takeWakes then tells. A timeout of -1 waits without end. `held` is let
  // go while the thread sleeps on the window system's connection, and
  // taken again before SDL is called.
  bool wait(SDL_Event& e, int timeoutMs, std::unique_lock<std::mutex>& held);
  // Waits for a wake alone, no longer than `timeoutMs` (-1: without end),
  // leaving the window system's events unread: true when one came. False
  // at once where the wakes come among SDL's events. `held` is let go
  // while the thread sleeps.
  bool waitForWake(int timeoutMs, std::unique_lock<std::mutex>& held);
  // The next event that has come already, if any: the window system is
  // read again only at the next wait.
  bool next(SDL_Event& e);
  // The wakes since the last call, as the bits kFrame and kEnded; the
  // fallback's events count too once handle() has seen them.
  unsigned takeWakes() { return wakes_.exchange(0); }
  // Whether `e` is the fallback's wake event (then taken into the wakes).
  bool handle(const SDL_Event& e);

  static constexpr unsigned kFrame = 1, kEnded = 2;

 private:
  void notify(unsigned what);

  const Uint32 wakeType_;
  int eventFd_ = -1;
  int connectionFd_ = -1;  // the X connection, -1 for the fallback
  std::atomic<unsigned> wakes_{0};
};

}  // namespace tmz
