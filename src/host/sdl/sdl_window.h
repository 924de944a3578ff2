#pragma once
// The game's window: the 320 x 200 picture scaled sharply in one of the
// ways of window_layout.h (at 4:3 by default: each pixel 1.2 times as tall
// as wide, as on a VGA monitor), with black bars where the window's shape
// differs. It can fill the screen, and look held (dimmed, the pointer
// shown) while the host holds the machine.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/window_layout.h"

namespace tmz {

class SdlWindow {
 public:
  // Opens the window, `scale` times 320 x 240 (0: the largest whole
  // multiple up to 3 that fits the desktop), on the whole screen when
  // `fullscreen`; nullptr and a reason in `error` when it cannot. The
  // pointer is hidden over it.
  static std::unique_ptr<SdlWindow> open(int scale, bool fullscreen, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows `picture` (or shows it again, after the window was uncovered or
  // resized).
  void present(const Picture& picture);

  // Between the desktop's whole screen and a window of the size it had;
  // false (SDL_GetError says why) when the display would not.
  bool toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }

  void setScaling(Scaling scaling) { scaling_ = scaling; }
  Scaling scaling() const { return scaling_; }

  // An empty icon leaves the desktop's own.
  void setIcon(const WindowIcon& icon);

  // The held look: the picture dimmed, the pointer shown and the title
  // saying so. Takes effect at the next present.
  void setHeld(bool held);

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> rgb_ = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
  Scaling scaling_ = Scaling::Aspect;
  bool fullscreen_ = false;
  // The window's size before it filled the screen, given back after.
  int windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace tmz
