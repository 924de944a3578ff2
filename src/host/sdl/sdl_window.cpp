#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <array>

namespace tmz {
namespace {

constexpr int kAspectWidth = 320, kAspectHeight = 240;
// Room for the window's title bar and frame when choosing its size.
constexpr int kFrameAllowance = 48;

// The largest whole multiple of 320 x 240, up to three times, that fits the
// desktop.
int initialScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 3;
  const int byWidth = usable.w / kAspectWidth, byHeight = (usable.h - kFrameAllowance) / kAspectHeight;
  return std::clamp(std::min(byWidth, byHeight), 1, 3);
}

// Where a 4:3 picture goes in an output of the given size: as large as fits,
// centred.
SDL_Rect fourByThreeArea(int outputWidth, int outputHeight) {
  int w = outputWidth, h = outputWidth * kAspectHeight / kAspectWidth;
  if (h > outputHeight) {
    h = outputHeight;
    w = outputHeight * kAspectWidth / kAspectHeight;
  }
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(std::string& error) {
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A game in a window: let the desktop keep compositing.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  const int scale = initialScale();
  self->window_ = SDL_CreateWindow("TAMAZKAZE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kAspectWidth * scale,
                                   kAspectHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
  const SDL_Rect area = fourByThreeArea(outputWidth, outputHeight);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &area);
  SDL_RenderPresent(renderer_);
}

}  // namespace tmz
