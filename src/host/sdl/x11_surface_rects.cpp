// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/x11_surface_rects.h"

#include <SDL_syswm.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "host/sdl/ring_places.h"

#if defined(TMZ_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define TMZ_X11_RECTS 1
#if defined(TMZ_HAVE_XCB_SHM)
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#endif
#endif

namespace tmz {

#if defined(TMZ_X11_RECTS)

#if defined(TMZ_HAVE_XCB_SHM)
namespace {

// The ring on a connection of its own to the same server.
class SharedRing {
 public:
  // Connects to `displayName` and shares a segment with the server, to draw
  // on `window` (of depth `depth`); false where it cannot.
  bool open(const std::string& displayName, std::uint32_t window, std::uint8_t depth) {
    window_ = window;
    depth_ = depth;
    xcb_ = xcb_connect(displayName.c_str(), nullptr);
    if (xcb_connection_has_error(xcb_) != 0) return false;
    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(xcb_, xcb_shm_query_version(xcb_), nullptr);
    if (version == nullptr) return false;
    std::free(version);
    const int id = shmget(IPC_PRIVATE, X11SurfaceRects::kRingBytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    ring_ = static_cast<std::uint8_t*>(at);
    segment_ = xcb_generate_id(xcb_);
    xcb_generic_error_t* refused = xcb_request_check(xcb_, xcb_shm_attach_checked(xcb_, segment_, id, 1));
    // Gone once both sides let go of it, however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (refused != nullptr) {
      std::free(refused);
      return false;
    }
    // No exposure events for the requests: nothing is to come back.
    gc_ = xcb_generate_id(xcb_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(xcb_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return true;
  }

  // The server frees what the connection made when it ends.
  ~SharedRing() {
    if (xcb_ != nullptr) xcb_disconnect(xcb_);
    if (ring_ != nullptr) shmdt(ring_);
  }

  std::uint32_t* room(int w, int h) {
    if (failed_) return nullptr;
    const std::optional<RingPlaces::Place> place =
        places_.take(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!place) return nullptr;
    if (place->crossed) {
      // Leaving a half: what is answered after the requests that read it
      // tells when it may be written again. Entering the other: its own
      // answer has come (long ago, as a rule).
      const unsigned entered = place->left ^ 1U;
      fences_[place->left] = xcb_get_input_focus(xcb_);
      fenced_[place->left] = true;
      if (fenced_[entered]) {
        std::free(xcb_get_input_focus_reply(xcb_, fences_[entered], nullptr));
        fenced_[entered] = false;
        dropErrors();
      }
    }
    width_ = w;
    height_ = h;
    offset_ = place->offset;
    // Each place is on a cache line of its own, so 32-bit aligned, as the
    // server reads it.
    return reinterpret_cast<std::uint32_t*>(ring_ + offset_);
  }

  void put(int x, int y) {
    const auto w = static_cast<std::uint16_t>(width_), h = static_cast<std::uint16_t>(height_);
    xcb_shm_put_image(xcb_, window_, gc_, w, h, 0, 0, w, h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, static_cast<std::uint32_t>(offset_));
    unsynced_ = true;
  }

  void flush() {
    xcb_flush(xcb_);
    dropErrors();
    // A broken connection takes no more rectangles; SDL draws them.
    if (xcb_connection_has_error(xcb_) != 0) failed_ = true;
  }

  void sync() {
    if (!unsynced_ || failed_) return;
    std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr));
    dropErrors();
    unsynced_ = false;
  }

 private:
  // The errors of requests that wanted no reply (a window gone as the
  // program ends) come as events: read already, dropped here unseen.
  void dropErrors() {
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(xcb_)) std::free(e);
  }

  xcb_connection_t* xcb_ = nullptr;
  std::uint32_t window_ = 0;
  std::uint8_t depth_ = 0;
  std::uint8_t* ring_ = nullptr;
  xcb_shm_seg_t segment_ = 0;
  xcb_gcontext_t gc_ = 0;
  RingPlaces places_{X11SurfaceRects::kRingBytes};
  std::array<xcb_get_input_focus_cookie_t, 2> fences_{};
  std::array<bool, 2> fenced_{};
  int width_ = 0, height_ = 0;  // of the rectangle room() gave, and its place
  std::size_t offset_ = 0;
  bool unsynced_ = false;
  bool failed_ = false;
};

}  // namespace
#endif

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
#if defined(TMZ_HAVE_XCB_SHM)
  bool ringTried = false;
  std::unique_ptr<SharedRing> ring;

  SharedRing* sharedRing() {
    if (!ringTried) {
      ringTried = true;
      // Only a server reached through a local socket is on this machine.
      const char* name = DisplayString(display);
      if (name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0)) {
        ring = std::make_unique<SharedRing>();
        if (!ring->open(name, static_cast<std::uint32_t>(window), static_cast<std::uint8_t>(depth))) ring.reset();
      }
    }
    return ring.get();
  }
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

#if defined(TMZ_HAVE_XCB_SHM)
std::uint32_t* X11SurfaceRects::room(int w, int h) {
  SharedRing* ring = c_->sharedRing();
  return ring != nullptr ? ring->room(w, h) : nullptr;
}
void X11SurfaceRects::put(int x, int y) { c_->ring->put(x, y); }
void X11SurfaceRects::flush() {
  if (c_->ring) c_->ring->flush();
}
void X11SurfaceRects::sync() {
  if (c_->ring) c_->ring->sync();
}
#else
std::uint32_t* X11SurfaceRects::room(int, int) { return nullptr; }
void X11SurfaceRects::put(int, int) {}
void X11SurfaceRects::flush() {}
void X11SurfaceRects::sync() {}
#endif

void X11SurfaceRects::send(SDL_Surface* surface, const std::vector<SDL_Rect>& rects) {
  for (const SDL_Rect& r : rects) c_->sendInRequest(surface, r);
  XFlush(c_->display);
}

bool X11SurfaceRects::eventsRead() const { return XEventsQueued(c_->display, QueuedAfterReading) > 0; }

#else

struct X11SurfaceRects::Connection {};
std::unique_ptr<X11SurfaceRects> X11SurfaceRects::open(SDL_Window*) { return nullptr; }
X11SurfaceRects::X11SurfaceRects(std::unique_ptr<Connection> c) : c_(std::move(c)) {}
X11SurfaceRects::~X11SurfaceRects() = default;
std::uint32_t* X11SurfaceRects::room(int, int) { return nullptr; }
void X11SurfaceRects::put(int, int) {}
void X11SurfaceRects::flush() {}
void X11SurfaceRects::sync() {}
void X11SurfaceRects::send(SDL_Surface*, const std::vector<SDL_Rect>&) {}
bool X11SurfaceRects::eventsRead() const { return false; }

#endif

}  // namespace tmz
