// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/display_wake.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

namespace tmz {
namespace {

// What is left of a wait of `timeoutMs` (-1: no end) begun at `start`, for
// poll(); nothing once it is over.
std::optional<int> msLeft(Uint64 start, int timeoutMs) {
  if (timeoutMs < 0) return -1;
  const Uint64 spent = SDL_GetTicks64() - start;
  if (spent >= static_cast<Uint64>(timeoutMs)) return std::nullopt;
  return timeoutMs - static_cast<int>(spent);
}

// Empties the wake counter, so that the next poll waits again.
void drain(int eventFd) {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(eventFd, &count, sizeof count);
}

}  // namespace

DisplayWake::DisplayWake(SDL_Window* window, Uint32 wakeType) : wakeType_(wakeType) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    eventFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (eventFd_ >= 0) connectionFd_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

DisplayWake::~DisplayWake() {
  if (eventFd_ >= 0) close(eventFd_);
}

void DisplayWake::notify(unsigned what) {
  if ((wakes_.fetch_or(what) & what) == what) return;  // already on its way
  if (connectionFd_ >= 0) {
    const std::uint64_t one = 1;
    // A full counter still wakes the poll, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = write(eventFd_, &one, sizeof one);
    return;
  }
  SDL_Event e{};
  e.type = wakeType_;
  SDL_PushEvent(&e);
}

bool DisplayWake::handle(const SDL_Event& e) { return e.type == wakeType_; }

bool DisplayWake::next(SDL_Event& e) {
  if (connectionFd_ < 0) return SDL_PollEvent(&e) != 0;
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool DisplayWake::waitForWake(int timeoutMs, std::unique_lock<std::mutex>& held) {
  if (connectionFd_ < 0) return false;
  const Uint64 start = SDL_GetTicks64();
  while (wakes_.load() == 0) {
    const std::optional<int> left = msLeft(start, timeoutMs);
    if (!left) return false;
    pollfd fd{eventFd_, POLLIN, 0};
    held.unlock();
    const int polled = poll(&fd, 1, *left);
    const int pollError = errno;
    held.lock();
    if (polled < 0 && pollError != EINTR) return false;
    if ((fd.revents & POLLIN) != 0) drain(eventFd_);
  }
  return true;
}

bool DisplayWake::wait(SDL_Event& e, int timeoutMs, std::unique_lock<std::mutex>& held) {
  if (connectionFd_ < 0) return (timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs)) != 0;
  const Uint64 start = SDL_GetTicks64();
  // Reading the window system's events once flushes what this thread drew
  // and moves the events the X library has read already into SDL's queue,
  // so the poll sees everything that is still to come.
  SDL_PumpEvents();
  for (;;) {
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    if (wakes_.load() != 0) return false;
    const std::optional<int> left = msLeft(start, timeoutMs);
    if (!left) return false;
    pollfd fds[2] = {{connectionFd_, POLLIN, 0}, {eventFd_, POLLIN, 0}};
    held.unlock();
    const int polled = poll(fds, 2, *left);
    const int pollError = errno;
    held.lock();
    if (polled < 0 && pollError != EINTR) {
      // The connection cannot be polled: wait in SDL from now on.
      connectionFd_ = -1;
      return wait(e, *left, held);
    }
    if ((fds[1].revents & POLLIN) != 0) drain(eventFd_);
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) SDL_PumpEvents();
  }
}

}  // namespace tmz
