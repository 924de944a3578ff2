#pragma once
// The game's window: the 320 x 200 picture shown at 4:3 (each pixel 1.2
// times as tall as wide, as on a VGA monitor), scaled sharply, with black
// bars where the window's shape differs.
//
// Two ways to put it on the screen, chosen when the window opens:
// - Without a graphics processor (a software OpenGL, a virtual X server),
//   the window's own pixels (SDL's window surface, shared memory on X11):
//   the picture is scaled by NearestScaler, only where it changed, and only
//   those rectangles are handed to the display. Nothing waits for the
//   display, and the cost follows what changed, not the window's size.
// - With one, SDL's accelerated renderer with vsync: only the changed part
//   of a 320 x 200 texture is uploaded, and the graphics processor scales.
// SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION in the environment
// choose the renderer instead.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/sdl/nearest_scaler.h"
#include "host/sdl/picture_changes.h"

namespace tmz {

class SdlWindow {
 public:
  // Opens the window; nullptr and a reason in `error` when it cannot.
  static std::unique_ptr<SdlWindow> open(std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows `picture`, redrawing what differs from the picture shown before.
  // Returns the parts of the picture that were redrawn (for logs).
  const std::vector<PictureRect>& present(const Picture& picture);
  // Shows the last picture again in full, after the window was uncovered
  // or resized or the renderer lost its textures.
  void redraw();

  // "window surface" or the renderer's name.
  std::string pathName() const;

 private:
  SdlWindow() = default;
  bool openRenderer(std::string& error);
  bool openSurface(std::string& error);
  void showSurface(bool whole);
  void showRenderer();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null on the surface path
  SDL_Texture* texture_ = nullptr;

  Picture shown_;  // the picture on the screen, as the game drew it
  bool shownOnce_ = false;
  OutputColors colors_{};
  std::vector<PictureRect> changes_;

  // The surface path: the surface the scaler was set up for.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  NearestScaler scaler_;
  std::vector<SDL_Rect> outputRects_;

  // The renderer path: the converted pixels of the changed part.
  std::vector<std::uint32_t> rgb_ = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
};

// Where a 4:3 picture goes in an output of the given size: as large as fits,
// centred.
SDL_Rect fourByThreeArea(int outputWidth, int outputHeight);

// Whether this machine has a graphics processor the window could render
// with: a DRM render node that can be opened.
bool hasRenderNode();

}  // namespace tmz
