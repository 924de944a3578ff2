// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands changed rectangles of SDL's window surface to an X11 window without
// waiting for the X server. SDL's own update puts the pixels through shared
// memory and then waits for the server's reply, a round trip in every
// frame. Here each rectangle is copied into a ring in a shared memory
// segment of our own and named in a small request that needs no reply; the
// ring is long enough (hundreds of frames) that the server has long read a
// place before it comes round again. Where the server cannot share memory
// (a remote display), the pixels go in the requests themselves. The whole
// window is still drawn by SDL.
#include <SDL.h>

#include <memory>
#include <vector>

namespace tmz {

class X11SurfaceRects {
 public:
  // For `window` on X11 with 32-bit pixels; nullptr anywhere else.
  static std::unique_ptr<X11SurfaceRects> open(SDL_Window* window);
  ~X11SurfaceRects();
  X11SurfaceRects(const X11SurfaceRects&) = delete;
  X11SurfaceRects& operator=(const X11SurfaceRects&) = delete;

  // Sends `rects` of `surface` (the window's surface) to the window and
  // flushes them to the server.
  void send(SDL_Surface* surface, const std::vector<SDL_Rect>& rects);
  // Whether events have come that wait in the connection's queue, read
  // while sending, where a poll of the connection no longer sees them.
  bool eventsRead() const;
  // Whether the rectangles go through shared memory.
  bool sharesMemory() const;

  // The ring's size, and the most a call sends through it.
  static constexpr std::size_t kRingBytes = 4u << 20;
  static constexpr std::size_t kMostBytes = 1u << 20;

 private:
  struct Connection;
  explicit X11SurfaceRects(std::unique_ptr<Connection> c);
  std::unique_ptr<Connection> c_;
};

}  // namespace tmz
