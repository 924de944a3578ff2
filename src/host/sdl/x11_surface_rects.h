// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands changed rectangles of the window's pixels to an X11 window without
// waiting for the X server. SDL's own update puts the pixels through shared
// memory and then waits for the server's reply, a round trip in every
// frame.
//
// Here, on a server on this machine, the rectangles are written straight
// into a ring in a shared memory segment of our own and named in small
// requests that need no reply, on an X connection of our own: nothing
// comes back on it, so presenting never reads a socket, and SDL's
// connection (whose events the display thread polls) is not touched. The
// ring is used in two halves; before a half is written again, a request
// sent when it was left has been answered, so the server has read it.
// Where the server cannot share memory (a remote display), the pixels go
// from SDL's window surface in the requests themselves, on SDL's
// connection. The whole window is still drawn by SDL.
#include <SDL.h>

#include <cstdint>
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

  // Room in the shared memory for a w x h rectangle of pixels, its rows
  // one after another; nullptr where it cannot go that way (no shared
  // memory with the server, or more than kMostBytes). Once written, put()
  // sends it. The first call sets the shared memory up.
  std::uint32_t* room(int w, int h);
  // Draws the rectangle just written into room() at (x, y) of the window.
  void put(int x, int y);
  // Hands what was put to the server.
  void flush();
  // Waits until the server has drawn all that was put, so that what SDL
  // draws next on its own connection lands over it.
  void sync();

  // Sends `rects` of `surface` (the window's surface) to the window in
  // requests that carry the pixels, on SDL's connection, and flushes them.
  void send(SDL_Surface* surface, const std::vector<SDL_Rect>& rects);
  // Whether events have come on SDL's connection that wait in its queue,
  // read while sending, where a poll of the connection no longer sees
  // them.
  bool eventsRead() const;

  // The shared memory's size, and the most a rectangle may take of it.
  static constexpr std::size_t kRingBytes = 1u << 20;
  static constexpr std::size_t kMostBytes = kRingBytes / 2;

 private:
  struct Connection;
  explicit X11SurfaceRects(std::unique_ptr<Connection> c);
  std::unique_ptr<Connection> c_;
};

}  // namespace tmz
