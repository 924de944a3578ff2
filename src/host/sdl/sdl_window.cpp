#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <array>

namespace tmz {
namespace {

constexpr int kAspectWidth = 320, kAspectHeight = 240;
// Room for the window's title bar and frame when choosing its size.
constexpr int kFrameAllowance = 48;
constexpr const char* kTitle = "TAMAZKAZE";
constexpr const char* kHeldTitle = "TAMAZKAZE (paused)";
// The held picture's brightness, of 255.
constexpr Uint8 kHeldBrightness = 96;

// The largest whole multiple of 320 x 240, up to three times, that fits the
// desktop.
int initialScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 3;
  const int byWidth = usable.w / kAspectWidth, byHeight = (usable.h - kFrameAllowance) / kAspectHeight;
  return std::clamp(std::min(byWidth, byHeight), 1, 3);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(int scale, bool fullscreen, std::string& error) {
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A game in a window: let the desktop keep compositing.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (scale <= 0) scale = initialScale();
  self->windowedWidth_ = kAspectWidth * scale;
  self->windowedHeight_ = kAspectHeight * scale;
  self->fullscreen_ = fullscreen;
  self->window_ = SDL_CreateWindow(
      kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, self->windowedWidth_, self->windowedHeight_,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (self->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (self->renderer_ == nullptr) self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
  if (self->renderer_ != nullptr) {
    self->texture_ = SDL_CreateTexture(self->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       kScreenWidth, kScreenHeight);
  }
  if (self->texture_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(self->window_, kAspectWidth, kAspectHeight);
  SDL_ShowCursor(SDL_DISABLE);
  self->present(Picture{});
  return self;
}

SdlWindow::~SdlWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlWindow::present(const Picture& picture) {
  std::array<std::uint32_t, 256> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const std::uint32_t r = expandComponent(picture.palette[i * 3]);
    const std::uint32_t g = expandComponent(picture.palette[i * 3 + 1]);
    const std::uint32_t b = expandComponent(picture.palette[i * 3 + 2]);
    colors[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
  std::transform(picture.pixels.begin(), picture.pixels.end(), rgb_.begin(), [&](std::uint8_t p) { return colors[p]; });
  SDL_UpdateTexture(texture_, nullptr, rgb_.data(), kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));

  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const PictureArea place = pictureArea(scaling_, outputWidth, outputHeight);
  const SDL_Rect area{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &area);
  SDL_RenderPresent(renderer_);
}

bool SdlWindow::toggleFullscreen() {
  if (!fullscreen_) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  if (SDL_SetWindowFullscreen(window_, fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  fullscreen_ = !fullscreen_;
  // Without a window manager the window keeps the screen's size; ask for
  // the old one (a window manager has given it back already).
  if (!fullscreen_) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  return true;
}

void SdlWindow::setIcon(const WindowIcon& icon) {
  const auto bytes = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4;
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != bytes) return;
  // SDL only reads the pixels, and copies them for the desktop.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                                            icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlWindow::setHeld(bool held) {
  const Uint8 level = held ? kHeldBrightness : 255;
  SDL_SetTextureColorMod(texture_, level, level, level);
  SDL_ShowCursor(held ? SDL_ENABLE : SDL_DISABLE);
  SDL_SetWindowTitle(window_, held ? kHeldTitle : kTitle);
}

}  // namespace tmz
