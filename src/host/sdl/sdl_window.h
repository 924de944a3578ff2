// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's window: the 320 x 200 picture scaled sharply in one of the
// ways of window_layout.h (at 4:3 by default: each pixel 1.2 times as tall
// as wide, as on a VGA monitor), with black bars where the window's shape
// differs. It can fill the screen, and look paused (dimmed, the pointer
// shown) while the host pauses the machine.
//
// Two ways to put it on the screen, chosen when the window opens:
// - Without a graphics processor (a software OpenGL, a virtual X server),
//   the window's own pixels (SDL's window surface, shared memory on X11):
//   the picture is scaled by NearestScaler, only where it changed, and only
//   those rectangles are handed to the display (on X11 in requests that
//   wait for no reply, X11SurfaceRects). Nothing waits for the display, and
//   the cost follows what changed, not the window's size.
// - With one, SDL's accelerated renderer with vsync: only the changed part
//   of a 320 x 200 texture is uploaded, and the graphics processor scales.
//   A picture is presented at most once per display refresh, so a present
//   does not wait for the one before it to reach the screen; one that
//   comes sooner waits in the window (msUntilPresent, presentIfDue) while
//   the events go on being read.
// SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION in the environment
// choose the renderer instead.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/sdl/nearest_scaler.h"
#include "host/sdl/picture_changes.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/window_layout.h"
#include "host/sdl/x11_surface_rects.h"

namespace tmz {

class SdlWindow {
 public:
  // Opens the window, `scale` times 320 x 240 (0: the largest whole
  // multiple up to 3 that fits the desktop), on the whole screen when
  // `fullscreen`; nullptr and a reason in `error` when it cannot.
  // A `width` x `height` given (a kept size) is taken when `scale` is 0,
  // as far as it fits the desktop. Nothing is drawn in it before the first
  // present, which draws all of it.
  static std::unique_ptr<SdlWindow> open(int scale, bool fullscreen, std::string& error, int width = 0, int height = 0);
  // What the first picture need not wait for, once it is up: the window's
  // smallest size (320 x 240), and the pointer hidden over it.
  void finishOpening();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Presents `picture`, redrawing what differs from the frame presented before.
  // Returns the parts of the picture that were redrawn (for logs).
  const std::vector<PictureRect>& present(const Picture& picture);
  // The same, where `changed` covers everything in which `picture`
  // differs from the frame presented before (empty: nothing did), so only
  // that is looked at and copied.
  const std::vector<PictureRect>& present(const Picture& picture, const std::vector<PictureRect>& changed);
  // Milliseconds until a picture that waits for the next refresh can be
  // presented; -1 when none waits.
  int msUntilPresent() const;
  // Presents the picture that waited, once its time has come; true if it
  // did.
  bool presentIfDue();
  // Presents the last frame again in full, after the window was uncovered,
  // resized or rescaled, paused or resumed, or the renderer lost its
  // textures.
  void redraw();

  // Between the desktop's whole screen and a window of the size it had;
  // false (SDL_GetError says why) when the display would not.
  bool toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // The window's size off the whole screen.
  void windowedSize(int& width, int& height) const;

  void setScaling(Scaling scaling) { scaling_ = scaling; }
  // The next way of scaling that shows the picture differently in the
  // window as it is now.
  void turnScaling();
  Scaling scaling() const { return scaling_; }

  // An empty icon leaves the desktop's own.
  void setIcon(const WindowIcon& icon);

  // The paused look: the picture dimmed, the pointer shown and the title
  // saying so. Takes effect at the next present or redraw.
  void setPaused(bool paused);

  // A few words after the title for a moment ("screenshot in ...", the
  // new scaling), and words that stay ("the best result is not kept").
  void showNotice(std::string notice);
  // "press a key" while the paused window waits for one: in the title, and
  // over the picture as the mask says (see SdlHostOptions::promptMask).
  void setPrompt(bool shown);
  void setPromptMask(std::vector<std::uint8_t> mask) { promptMask_ = std::move(mask); }
  void setLastingNotice(std::string notice);
  // Milliseconds until the notice goes; -1 when none shows.
  int msUntilNoticeEnds() const;
  // Takes the notice away once its time is up.
  void endNoticeIfDue();

  // Whether present() may be called from another thread than the one
  // that handles the window's events, while that one waits for them: on
  // the window surface over X11, whose requests wait for no reply.
  bool presentsFromAnyThread() const { return renderer_ == nullptr && x11Rects_ != nullptr; }
  // Whether the window system's events have been read off its connection
  // and wait to be handled (presenting may read them).
  bool windowSystemEventsRead() const {
    return displayConnectionUsed_ && x11Rects_ != nullptr && x11Rects_->eventsRead();
  }

  // "window surface" or the renderer's name.
  std::string pathName() const;
  // SDL's window, for what needs the window system under it.
  SDL_Window* sdlWindow() const { return window_; }

 private:
  SdlWindow() = default;
  bool createWindow();
  bool openRenderer(std::string& error);
  bool openSurface(std::string& error);
  void showSurface(bool whole);
  // Sends the window surface's `rects` (nullptr: all of it) through SDL.
  void sendThroughSdl(const std::vector<SDL_Rect>* rects);
  void showRenderer();
  // The renderer path: presents now when a refresh has passed since the
  // last present, else leaves the picture waiting.
  void showRendererPaced();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null on the surface path
  SDL_Texture* texture_ = nullptr;
  Scaling scaling_ = Scaling::Aspect;
  bool fullscreen_ = false;
  bool paused_ = false;
  std::string notice_, lastingNotice_;
  bool prompt_ = false;
  std::vector<std::uint8_t> promptMask_;
  // Draws the prompt's mask over the picture's place, as rectangles of
  // output pixels handed to `fill` (a surface's or the renderer's).
  template <typename Fill>
  void drawPrompt(const PictureArea& area, Fill fill) const;
  std::chrono::steady_clock::time_point noticeEnds_{};
  void showTitle();
  // The window's size before it filled the screen, given back after.
  int windowedWidth_ = 0, windowedHeight_ = 0;

  Picture presented_;  // the frame on the screen, as the game drew it
  bool presentedOnce_ = false;
  OutputColors colors_{};
  std::vector<PictureRect> changes_;
  std::vector<PictureRect> found_;

  // The surface path: the surface and the picture's place the scaler and
  // the colours were set up for.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  PictureArea surfaceArea_;
  bool colorsPaused_ = false;
  NearestScaler scaler_;
  std::vector<SDL_Rect> outputRects_;
  std::vector<PictureRect> throughSurface_;  // the changes that go from the surface
  // Whether the last present talked to X on SDL's connection.
  bool displayConnectionUsed_ = false;
  // On X11: changed rectangles go to the server without a round trip.
  std::unique_ptr<X11SurfaceRects> x11Rects_;

  // The renderer path: the converted pixels of the changed part, and the
  // pacing of presents.
  std::vector<std::uint32_t> rgb_ = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
  std::chrono::steady_clock::duration refresh_{};
  std::chrono::steady_clock::time_point nextPresent_{};
  bool waiting_ = false;
};

// Whether this machine has a graphics processor the window could render
// with: a DRM render node that can be opened.
bool hasRenderNode();

}  // namespace tmz
