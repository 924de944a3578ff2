// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/x11_surface_rects.h"

#include <SDL_syswm.h>

#include <cstring>

#if defined(TMZ_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define TMZ_X11_RECTS 1
#if defined(TMZ_HAVE_XSHM)
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif
#endif

namespace tmz {

#if defined(TMZ_X11_RECTS)

namespace {

#if defined(TMZ_HAVE_XSHM)
// Whether an X error came while trying the shared memory out.
bool shmFailed = false;
int noteShmError(Display*, XErrorEvent*) {
  shmFailed = true;
  return 0;
}
#endif

}  // namespace

struct X11SurfaceRects::Connection {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  // Without shared memory: an image over the surface's pixels, made again
  // when the surface changes.
  XImage* image = nullptr;
  void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
#if defined(TMZ_HAVE_XSHM)
  // With it: the ring, and an image whose place and size each rectangle
  // sets.
  XShmSegmentInfo shm{};
  bool shmAttached = false;
  XImage* shmImage = nullptr;
  std::size_t ringAt = 0;
#endif

  // Puts the rectangle's pixels into the request itself.
  void sendInRequest(SDL_Surface* surface, const SDL_Rect& r) {
    if (image == nullptr || surface->pixels != pixels || surface->w != width || surface->h != height ||
        surface->pitch != pitch) {
      dropImage();
      image =
          XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, static_cast<char*>(surface->pixels),
                       static_cast<unsigned>(surface->w), static_cast<unsigned>(surface->h), 32, surface->pitch);
      if (image == nullptr) return;
      // The pixels are in this machine's byte order; Xlib turns them round
      // for a server of the other.
      image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
      pixels = surface->pixels;
      width = surface->w;
      height = surface->h;
      pitch = surface->pitch;
    }
    XPutImage(display, window, gc, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  }

  void dropImage() {
    if (image == nullptr) return;
    image->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image);
    image = nullptr;
  }

#if defined(TMZ_HAVE_XSHM)
  // Attaches a segment of the ring's size, when the server shares memory
  // with this process.
  void shareMemory() {
    // Only a server reached through a local socket is on this machine.
    const char* name = DisplayString(display);
    if (name == nullptr || (name[0] != ':' && std::strncmp(name, "unix:", 5) != 0)) return;
    if (XShmQueryExtension(display) == 0) return;
    shm.shmid = shmget(IPC_PRIVATE, kRingBytes, IPC_CREAT | 0600);
    if (shm.shmid < 0) return;
    shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    if (shm.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(shm.shmid, IPC_RMID, nullptr);
      shm.shmaddr = nullptr;
      return;
    }
    shm.readOnly = True;
    // A server on another machine refuses the segment with an error, which
    // is caught here rather than ending the program.
    XSync(display, False);
    shmFailed = false;
    XErrorHandler before = XSetErrorHandler(noteShmError);
    const bool attached = XShmAttach(display, &shm) != 0;
    XSync(display, False);
    XSetErrorHandler(before);
    // Gone once both sides let go of it, however the program ends.
    shmctl(shm.shmid, IPC_RMID, nullptr);
    if (attached && !shmFailed) {
      shmImage = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, shm.shmaddr, &shm, 1, 1);
    }
    shmAttached = attached && !shmFailed;
    if (shmImage == nullptr) {
      if (shmAttached) XShmDetach(display, &shm);
      shmAttached = false;
      shmdt(shm.shmaddr);
      shm.shmaddr = nullptr;
    }
  }

  void dropSharedMemory() {
    if (shmImage == nullptr) return;
    shmImage->data = nullptr;
    XDestroyImage(shmImage);
    XShmDetach(display, &shm);
    XSync(display, False);
    shmdt(shm.shmaddr);
  }

  // Copies the rectangle out of the surface into the ring and names it in
  // a request.
  void sendShared(SDL_Surface* surface, const SDL_Rect& r) {
    const std::size_t rowBytes = static_cast<std::size_t>(r.w) * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(r.h);
    if (ringAt + bytes > kRingBytes) ringAt = 0;
    char* to = shm.shmaddr + ringAt;
    const auto* from = static_cast<const char*>(surface->pixels) + static_cast<std::size_t>(r.y) * surface->pitch +
                       static_cast<std::size_t>(r.x) * 4;
    for (int y = 0; y < r.h; ++y) {
      std::memcpy(to + static_cast<std::size_t>(y) * rowBytes, from + static_cast<std::size_t>(y) * surface->pitch,
                  rowBytes);
    }
    shmImage->data = to;
    shmImage->width = r.w;
    shmImage->height = r.h;
    shmImage->bytes_per_line = static_cast<int>(rowBytes);
    XShmPutImage(display, window, gc, shmImage, 0, 0, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h),
                 False);
    // Each rectangle starts on a cache line of its own.
    ringAt += (bytes + 63) & ~std::size_t{63};
  }
#endif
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
#if defined(TMZ_HAVE_XSHM)
  c->shareMemory();
#endif
  return std::unique_ptr<X11SurfaceRects>(new X11SurfaceRects(std::move(c)));
}

X11SurfaceRects::X11SurfaceRects(std::unique_ptr<Connection> c) : c_(std::move(c)) {}

X11SurfaceRects::~X11SurfaceRects() {
  c_->dropImage();
#if defined(TMZ_HAVE_XSHM)
  c_->dropSharedMemory();
#endif
  XFreeGC(c_->display, c_->gc);
}

bool X11SurfaceRects::sharesMemory() const {
#if defined(TMZ_HAVE_XSHM)
  return c_->shmImage != nullptr;
#else
  return false;
#endif
}

void X11SurfaceRects::send(SDL_Surface* surface, const std::vector<SDL_Rect>& rects) {
  Connection& c = *c_;
  for (const SDL_Rect& r : rects) {
#if defined(TMZ_HAVE_XSHM)
    if (c.shmImage != nullptr && static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4 <= kMostBytes) {
      c.sendShared(surface, r);
      continue;
    }
#endif
    c.sendInRequest(surface, r);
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
bool X11SurfaceRects::sharesMemory() const { return false; }

#endif

}  // namespace tmz
