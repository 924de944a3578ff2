// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/x11_surface_rects.h"

#include <SDL_syswm.h>

#if defined(TMZ_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define TMZ_X11_RECTS 1
#endif

namespace tmz {

#if defined(TMZ_X11_RECTS)

struct X11SurfaceRects::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  // An image over the surface's pixels, made again when the surface changes.
  XImage* image = nullptr;
  void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;

  void dropImage() {
    if (image == nullptr) return;
    image->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image);
    image = nullptr;
  }
};

std::unique_ptr<X11SurfaceRects> X11SurfaceRects::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto c = std::make_unique<Connection>();
  c->display = info.info.x11.display;
  c->window = info.info.x11.window;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(c->display, c->window, &attributes) == 0) return nullptr;
  c->visual = attributes.visual;
  c->depth = attributes.depth;
  // The surface holds 32-bit pixels of the window's visual: the server must
  // take its depth as 32 bits a pixel too.
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(c->display, &count);
  bool thirtyTwo = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == c->depth) thirtyTwo = formats[i].bits_per_pixel == 32;
  }
  if (formats != nullptr) XFree(formats);
  if (!thirtyTwo) return nullptr;
  c->gc = XCreateGC(c->display, c->window, 0, nullptr);
  if (c->gc == nullptr) return nullptr;
  return std::unique_ptr<X11SurfaceRects>(new X11SurfaceRects(std::move(c)));
}

X11SurfaceRects::X11SurfaceRects(std::unique_ptr<Connection> c) : c_(std::move(c)) {}

X11SurfaceRects::~X11SurfaceRects() {
  c_->dropImage();
  XFreeGC(c_->display, c_->gc);
}

void X11SurfaceRects::send(SDL_Surface* surface, const std::vector<SDL_Rect>& rects) {
  Connection& c = *c_;
  if (c.image == nullptr || surface->pixels != c.pixels || surface->w != c.width || surface->h != c.height ||
      surface->pitch != c.pitch) {
    c.dropImage();
    c.image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0,
                           static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
                           static_cast<unsigned>(surface->h), 32, surface->pitch);
    if (c.image == nullptr) return;
    // The pixels are in this machine's byte order; Xlib turns them round
    // for a server of the other.
    c.image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    c.pixels = surface->pixels;
    c.width = surface->w;
    c.height = surface->h;
    c.pitch = surface->pitch;
  }
  for (const SDL_Rect& r : rects) {
    XPutImage(c.display, c.window, c.gc, c.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
  XFlush(c.display);
}

bool X11SurfaceRects::eventsRead() const { return XEventsQueued(c_->display, QueuedAfterReading) > 0; }

#else

struct X11SurfaceRects::Connection {};
std::unique_ptr<X11SurfaceRects> X11SurfaceRects::open(SDL_Window*) { return nullptr; }
X11SurfaceRects::X11SurfaceRects(std::unique_ptr<Connection> c) : c_(std::move(c)) {}
X11SurfaceRects::~X11SurfaceRects() = default;
void X11SurfaceRects::send(SDL_Surface*, const std::vector<SDL_Rect>&) {}
bool X11SurfaceRects::eventsRead() const { return false; }

#endif

}  // namespace tmz
