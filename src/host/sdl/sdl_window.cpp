#include "host/sdl/sdl_window.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace tmz {
namespace {

constexpr int kAspectWidth = 320, kAspectHeight = 240;
// Room for the window's title bar and frame when choosing its size.
constexpr int kFrameAllowance = 48;
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The largest whole multiple of 320 x 240, up to three times, that fits the
// desktop.
int initialScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 3;
  const int byWidth = usable.w / kAspectWidth, byHeight = (usable.h - kFrameAllowance) / kAspectHeight;
  return std::clamp(std::min(byWidth, byHeight), 1, 3);
}

SDL_Window* createWindow() {
  const int scale = initialScale();
  SDL_Window* w =
      SDL_CreateWindow("TAMAZKAZE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kAspectWidth * scale,
                       kAspectHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (w != nullptr) SDL_SetWindowMinimumSize(w, kAspectWidth, kAspectHeight);
  return w;
}

// Whether an OpenGL renderer draws on the processor (llvmpipe and the
// like): then the window's own pixels are far cheaper.
bool rendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  const std::string name = info.name;
  if (name != "opengl" && name != "opengles2") return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (text == nullptr) return false;
  std::string glRenderer(reinterpret_cast<const char*>(text));
  std::transform(glRenderer.begin(), glRenderer.end(), glRenderer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* soft : {"llvmpipe", "softpipe", "software", "swrast"}) {
    if (glRenderer.find(soft) != std::string::npos) return true;
  }
  return false;
}

bool sameGeometry(const SDL_Surface* s, int w, int h) { return s->w == w && s->h == h; }

}  // namespace

SDL_Rect fourByThreeArea(int outputWidth, int outputHeight) {
  int w = outputWidth, h = outputWidth * kAspectHeight / kAspectWidth;
  if (h > outputHeight) {
    h = outputHeight;
    w = outputHeight * kAspectWidth / kAspectHeight;
  }
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

bool hasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 && ::access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

std::unique_ptr<SdlWindow> SdlWindow::open(std::string& error) {
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A game in a window: let the desktop keep compositing.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  self->window_ = createWindow();
  if (self->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  const bool userChoice =
      SDL_getenv("SDL_RENDER_DRIVER") != nullptr || SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION") != nullptr;
  // Only X11 gives SDL a window surface of its own; elsewhere SDL would
  // make it with a renderer anyway.
  const bool ownSurface = std::string(SDL_GetCurrentVideoDriver()) == "x11";
  bool opened = false;
  if (!userChoice && ownSurface && !hasRenderNode()) opened = self->openSurface(error);
  if (!opened) {
    opened = self->openRenderer(error);
    if (opened && !userChoice && ownSurface && rendersInSoftware(self->renderer_)) {
      // The renderer would scale on the processor: start again on a fresh
      // window with its own pixels.
      SDL_DestroyTexture(self->texture_);
      SDL_DestroyRenderer(self->renderer_);
      SDL_DestroyWindow(self->window_);
      self->texture_ = nullptr;
      self->renderer_ = nullptr;
      self->window_ = createWindow();
      std::string surfaceError;
      if (self->window_ != nullptr && !self->openSurface(surfaceError)) opened = self->openRenderer(error);
      if (self->window_ == nullptr) {
        error = SDL_GetError();
        return nullptr;
      }
    }
  }
  if (!opened) return nullptr;
  SDL_ShowWindow(self->window_);
  self->present(Picture{});
  return self;
}

bool SdlWindow::openRenderer(std::string& error) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
  }
  if (texture_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

bool SdlWindow::openSurface(std::string& error) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr || s->format->BytesPerPixel != 4) {
    error = s == nullptr ? SDL_GetError() : "the window's pixels are not 32-bit";
    return false;
  }
  return true;
}

SdlWindow::~SdlWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::string SdlWindow::pathName() const {
  SDL_RendererInfo info{};
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "window surface";
  return info.name;
}

const std::vector<PictureRect>& SdlWindow::present(const Picture& picture) {
  const bool whole = !shownOnce_;
  if (whole) {
    changes_.assign(1, kWholePicture);
  } else {
    findChanges(shown_, picture, changes_);
    if (changes_.empty()) return changes_;
  }
  shown_ = picture;
  shownOnce_ = true;
  if (renderer_ != nullptr) {
    showRenderer();
  } else {
    showSurface(whole);
  }
  return changes_;
}

void SdlWindow::redraw() {
  if (!shownOnce_) return;
  changes_.assign(1, kWholePicture);
  if (renderer_ != nullptr) {
    showRenderer();
  } else {
    showSurface(true);
  }
}

void SdlWindow::showSurface(bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr || s->format->BytesPerPixel != 4) return;  // nothing to draw on now (minimised)
  if (s != surface_ || !sameGeometry(s, surfaceWidth_, surfaceHeight_)) {
    // A new or resized window: new pixels, all of them to draw.
    surface_ = s;
    surfaceWidth_ = s->w;
    surfaceHeight_ = s->h;
    const SDL_Rect area = fourByThreeArea(s->w, s->h);
    scaler_.setArea(area.x, area.y, area.w, area.h);
    whole = true;
  }
  const bool allColors = whole || (changes_.size() == 1 && changes_[0] == kWholePicture);
  if (allColors) {
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      colors_[i] = SDL_MapRGB(s->format, expandComponent(shown_.palette[i * 3]),
                              expandComponent(shown_.palette[i * 3 + 1]), expandComponent(shown_.palette[i * 3 + 2]));
    }
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  auto* pixels = static_cast<std::uint32_t*>(s->pixels);
  const int pitch = s->pitch / 4;
  if (whole) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    scaler_.scale(shown_, colors_, kWholePicture, pixels, pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  outputRects_.clear();
  for (const PictureRect& r : changes_) {
    scaler_.scale(shown_, colors_, r, pixels, pitch);
    const PictureRect o = scaler_.outputOf(r);
    if (o.w > 0 && o.h > 0) outputRects_.push_back({o.x, o.y, o.w, o.h});
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (!outputRects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, outputRects_.data(), static_cast<int>(outputRects_.size()));
  }
}

void SdlWindow::showRenderer() {
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    const std::uint32_t r = expandComponent(shown_.palette[i * 3]);
    const std::uint32_t g = expandComponent(shown_.palette[i * 3 + 1]);
    const std::uint32_t b = expandComponent(shown_.palette[i * 3 + 2]);
    colors_[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
  // Only the changed part of the texture is converted and uploaded
  // (present and redraw set the changes to all of it when they must).
  for (const PictureRect& r : changes_) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      for (int x = r.x; x < r.x + r.w; ++x)
        rgb_[row + static_cast<std::size_t>(x)] = colors_[shown_.pixels[row + static_cast<std::size_t>(x)]];
    }
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(texture_, &rect,
                      &rgb_[static_cast<std::size_t>(r.y) * kScreenWidth + static_cast<std::size_t>(r.x)],
                      kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
  }
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const SDL_Rect area = fourByThreeArea(outputWidth, outputHeight);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &area);
  SDL_RenderPresent(renderer_);
}

}  // namespace tmz
