#pragma once
// The game's window: the 320 x 200 picture shown at 4:3 (each pixel 1.2
// times as tall as wide, as on a VGA monitor), scaled sharply, with black
// bars where the window's shape differs.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace tmz {

class SdlWindow {
 public:
  // Opens the window; nullptr and a reason in `error` when it cannot.
  static std::unique_ptr<SdlWindow> open(std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows `picture` (or shows it again, after the window was uncovered or
  // resized).
  void present(const Picture& picture);

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> rgb_ = std::vector<std::uint32_t>(kScreenWidth * kScreenHeight);
};

}  // namespace tmz
