// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_window.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "host/sdl/page_prefault.h"
#include "host/standard_error.h"

namespace tmz {
namespace {

constexpr int kAspectWidth = 320, kAspectHeight = 240;
// Room for the window's title bar and frame when choosing its size.
constexpr int kFrameAllowance = 48;
constexpr const char* kTitle = "TAMAZKAZE";
constexpr const char* kPausedTitle = "TAMAZKAZE (paused)";
// The paused frame's brightness, of 255.
constexpr Uint8 kPausedBrightness = 96;
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
// Output pixels up to which changed rectangles that cannot go through
// shared memory go to X in requests of their own, without a round trip,
// not through SDL: as many as a rectangle may take of the shared memory
// (32-bit pixels).
constexpr long kRequestPixels = static_cast<long>(X11SurfaceRects::kMostBytes / 4);

// The largest whole multiple of 320 x 240 that fits the desktop's usable
// part (at least 1); 0 when its size is not known (`usable` empty).
int largestScale(const SDL_Rect& usable) {
  if (usable.w <= 0 || usable.h <= 0) return 0;
  const int byWidth = usable.w / kAspectWidth, byHeight = (usable.h - kFrameAllowance) / kAspectHeight;
  return std::max(1, std::min(byWidth, byHeight));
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

// The picture's place, kept inside an output of the given size.
PictureArea placeInside(Scaling scaling, int width, int height) {
  PictureArea a = pictureArea(scaling, width, height);
  a.x = std::max(a.x, 0);
  a.y = std::max(a.y, 0);
  a.width = std::min(a.width, width - a.x);
  a.height = std::min(a.height, height - a.y);
  return a;
}

std::uint8_t dimmed(std::uint8_t component, bool paused) {
  return paused ? static_cast<std::uint8_t>(component * kPausedBrightness / 255) : component;
}

}  // namespace

bool hasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 && ::access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

bool SdlWindow::createWindow() {
  // Hidden until the way of showing is chosen, which may take a new window.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_, windowedHeight_,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                                 (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  return window_ != nullptr;
}

std::unique_ptr<SdlWindow> SdlWindow::open(int scale, bool fullscreen, std::string& error, int width, int height) {
  std::unique_ptr<SdlWindow> self(new SdlWindow());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A game in a window: let the desktop keep compositing.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  const bool given = scale > 0;
  // Asked for once: on X11 each asking is a round trip.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const int largest = largestScale(usable);
  // At most three times, as far as the desktop allows.
  if (scale <= 0) scale = largest == 0 ? 3 : std::min(largest, 3);
  // A window larger than the desktop would open partly off the screen.
  if (largest > 0 && scale > largest) {
    writeStandardErrorLine("--scale " + std::to_string(scale) + " does not fit the desktop: the window opens at " +
                           std::to_string(largest) + " (" + std::to_string(kAspectWidth * largest) + " x " +
                           std::to_string(kAspectHeight * largest) + ")");
    scale = largest;
  }
  self->windowedWidth_ = kAspectWidth * scale;
  self->windowedHeight_ = kAspectHeight * scale;
  if (!given && width > 0 && height > 0 && largest > 0) {
    self->windowedWidth_ = std::clamp(width, kAspectWidth, std::max(kAspectWidth, usable.w));
    self->windowedHeight_ = std::clamp(height, kAspectHeight, std::max(kAspectHeight, usable.h - kFrameAllowance));
  }
  self->fullscreen_ = fullscreen;
  if (!self->createWindow()) {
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
      if (!self->createWindow()) {
        error = SDL_GetError();
        return nullptr;
      }
      std::string surfaceError;
      if (!self->openSurface(surfaceError)) opened = self->openRenderer(error);
    }
  }
  if (!opened) return nullptr;
  SDL_ShowWindow(self->window_);
  return self;
}

void SdlWindow::finishOpening() {
  SDL_SetWindowMinimumSize(window_, kAspectWidth, kAspectHeight);
  SDL_ShowCursor(paused_ ? SDL_ENABLE : SDL_DISABLE);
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
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  refresh_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::seconds(1)) / hz;
  return true;
}

bool SdlWindow::openSurface(std::string& error) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr || s->format->BytesPerPixel != 4) {
    error = s == nullptr ? SDL_GetError() : "the window's pixels are not 32-bit";
    return false;
  }
  x11Rects_ = X11SurfaceRects::open(window_);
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
  if (!presentedOnce_) return present(picture, {kWholePicture});
  findChanges(presented_, picture, found_);
  return present(picture, found_);
}

const std::vector<PictureRect>& SdlWindow::present(const Picture& picture, const std::vector<PictureRect>& changed) {
  const bool whole = !presentedOnce_;
  if (whole) {
    changes_.assign(1, kWholePicture);
    presented_ = picture;
  } else {
    if (changed.empty()) {
      changes_.clear();
      return changes_;
    }
    changes_ = changed;
    copyRects(picture, changes_, presented_);
  }
  presentedOnce_ = true;
  if (renderer_ != nullptr) {
    showRendererPaced();
  } else {
    showSurface(whole);
  }
  return changes_;
}

void SdlWindow::redraw() {
  if (!presentedOnce_) return;
  changes_.assign(1, kWholePicture);
  if (renderer_ != nullptr) {
    showRendererPaced();
  } else {
    showSurface(true);
  }
}

int SdlWindow::msUntilPresent() const {
  if (!waiting_) return -1;
  const auto left = nextPresent_ - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool SdlWindow::presentIfDue() {
  if (!waiting_ || std::chrono::steady_clock::now() < nextPresent_) return false;
  // What changed while it waited is no longer known: all of it.
  changes_.assign(1, kWholePicture);
  showRendererPaced();
  return true;
}

void SdlWindow::showRendererPaced() {
  if (std::chrono::steady_clock::now() < nextPresent_) {
    waiting_ = true;
    return;
  }
  waiting_ = false;
  showRenderer();
  nextPresent_ = std::chrono::steady_clock::now() + refresh_;
}

void SdlWindow::showSurface(bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr || s->format->BytesPerPixel != 4) return;  // nothing to draw on now (minimised)
  const PictureArea area = placeInside(scaling_, s->w, s->h);
  if (s != surface_ || s->w != surfaceWidth_ || s->h != surfaceHeight_ || !(area == surfaceArea_)) {
    // A new, resized or rescaled window: new pixels, all of them to draw.
    if (s != surface_ || s->w != surfaceWidth_ || s->h != surfaceHeight_) {
      prefaultPages(s->pixels, static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h));
    }
    surface_ = s;
    surfaceWidth_ = s->w;
    surfaceHeight_ = s->h;
    surfaceArea_ = area;
    scaler_.setArea(area.x, area.y, area.width, area.height);
    whole = true;
  }
  if (whole || colorsPaused_ != paused_ || (changes_.size() == 1 && changes_[0] == kWholePicture)) {
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      colors_[i] = SDL_MapRGB(s->format, dimmed(expandComponent(presented_.palette[i * 3]), paused_),
                              dimmed(expandComponent(presented_.palette[i * 3 + 1]), paused_),
                              dimmed(expandComponent(presented_.palette[i * 3 + 2]), paused_));
    }
    whole = whole || colorsPaused_ != paused_;
    colorsPaused_ = paused_;
  }
  displayConnectionUsed_ = false;
  if (whole) {
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    // The picture covers its place: only the bars around it are drawn
    // black, so each pixel is written once.
    const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    const int right = area.x + area.width, bottom = area.y + area.height;
    for (const SDL_Rect& bar :
         {SDL_Rect{0, 0, s->w, area.y}, SDL_Rect{0, bottom, s->w, s->h - bottom},
          SDL_Rect{0, area.y, area.x, area.height}, SDL_Rect{right, area.y, s->w - right, area.height}}) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, black);
    }
    scaler_.scale(presented_, colors_, kWholePicture, static_cast<std::uint32_t*>(s->pixels), s->pitch / 4);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    const Uint32 ink = SDL_MapRGB(s->format, 255, 255, 255), paper = SDL_MapRGB(s->format, 0, 0, 0);
    drawPrompt(area, [&](const SDL_Rect& r, bool text) { SDL_FillRect(s, &r, text ? ink : paper); });
    sendThroughSdl(nullptr);
    return;
  }
  // Each changed part is scaled straight into the shared memory X reads,
  // where it can go that way; the window surface is drawn only where SDL
  // or a request carrying the pixels sends it. So the surface is right
  // wherever it is sent, and the whole of it is drawn before it is sent
  // whole.
  throughSurface_.clear();
  bool put = false;
  for (const PictureRect& r : changes_) {
    const PictureRect o = scaler_.outputOf(r);
    if (o.w <= 0 || o.h <= 0) continue;
    std::uint32_t* room = x11Rects_ ? x11Rects_->room(o.w, o.h) : nullptr;
    if (room == nullptr) {
      throughSurface_.push_back(r);
      continue;
    }
    scaler_.scaleTo(presented_, colors_, r, room, o.w);
    x11Rects_->put(o.x, o.y);
    put = true;
  }
  if (put) x11Rects_->flush();
  if (throughSurface_.empty()) return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  outputRects_.clear();
  long pixelsSent = 0;
  for (const PictureRect& r : throughSurface_) {
    scaler_.scale(presented_, colors_, r, static_cast<std::uint32_t*>(s->pixels), s->pitch / 4);
    const PictureRect o = scaler_.outputOf(r);
    outputRects_.push_back({o.x, o.y, o.w, o.h});
    pixelsSent += static_cast<long>(o.w) * o.h;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  displayConnectionUsed_ = true;
  // Much of the window goes through SDL, round trip and all.
  if (x11Rects_ && pixelsSent <= kRequestPixels) {
    x11Rects_->send(s, outputRects_);
  } else {
    sendThroughSdl(&outputRects_);
  }
}

void SdlWindow::sendThroughSdl(const std::vector<SDL_Rect>* rects) {
  // What went through the shared memory is drawn first, and SDL's update
  // over it.
  if (x11Rects_) x11Rects_->sync();
  displayConnectionUsed_ = true;
  if (rects == nullptr) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects->data(), static_cast<int>(rects->size()));
  }
}

void SdlWindow::showRenderer() {
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    const std::uint32_t r = expandComponent(presented_.palette[i * 3]);
    const std::uint32_t g = expandComponent(presented_.palette[i * 3 + 1]);
    const std::uint32_t b = expandComponent(presented_.palette[i * 3 + 2]);
    colors_[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
  // Only the changed part of the texture is converted and uploaded
  // (present and redraw set the changes to all of it when they must).
  for (const PictureRect& r : changes_) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * kScreenWidth;
      for (int x = r.x; x < r.x + r.w; ++x) {
        rgb_[row + static_cast<std::size_t>(x)] = colors_[presented_.pixels[row + static_cast<std::size_t>(x)]];
      }
    }
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(texture_, &rect,
                      &rgb_[static_cast<std::size_t>(r.y) * kScreenWidth + static_cast<std::size_t>(r.x)],
                      kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
  }
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const PictureArea place = pictureArea(scaling_, outputWidth, outputHeight);
  const SDL_Rect area{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &area);
  drawPrompt(place, [&](const SDL_Rect& r, bool text) {
    const Uint8 level = text ? 255 : 0;
    SDL_SetRenderDrawColor(renderer_, level, level, level, 255);
    SDL_RenderFillRect(renderer_, &r);
  });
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

void SdlWindow::setPaused(bool paused) {
  paused_ = paused;
  if (texture_ != nullptr) {
    const Uint8 level = paused ? kPausedBrightness : 255;
    SDL_SetTextureColorMod(texture_, level, level, level);
  }
  SDL_ShowCursor(paused ? SDL_ENABLE : SDL_DISABLE);
  showTitle();
}

// How long a notice stays in the title.
constexpr std::chrono::seconds kNoticeTime{4};

void SdlWindow::showNotice(std::string notice) {
  notice_ = std::move(notice);
  noticeEnds_ = std::chrono::steady_clock::now() + kNoticeTime;
  showTitle();
}

void SdlWindow::setPrompt(bool shown) {
  prompt_ = shown;
  showTitle();
}

template <typename Fill>
void SdlWindow::drawPrompt(const PictureArea& area, Fill fill) const {
  if (!paused_ || !prompt_ || promptMask_.size() != static_cast<std::size_t>(kScreenWidth) * kScreenHeight) return;
  // The output columns and rows of picture column x and row y.
  const auto left = [&](int x) { return area.x + x * area.width / kScreenWidth; };
  const auto top = [&](int y) { return area.y + y * area.height / kScreenHeight; };
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t m = promptMask_[static_cast<std::size_t>(y) * kScreenWidth + x];
      if (m == 0) continue;
      const SDL_Rect r{left(x), top(y), left(x + 1) - left(x), top(y + 1) - top(y)};
      fill(r, m == 1);
    }
  }
}

void SdlWindow::setLastingNotice(std::string notice) {
  lastingNotice_ = std::move(notice);
  showTitle();
}

int SdlWindow::msUntilNoticeEnds() const {
  if (notice_.empty()) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(noticeEnds_ - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()) + 1);
}

void SdlWindow::endNoticeIfDue() {
  if (notice_.empty() || std::chrono::steady_clock::now() < noticeEnds_) return;
  notice_.clear();
  showTitle();
}

void SdlWindow::windowedSize(int& width, int& height) const {
  width = windowedWidth_;
  height = windowedHeight_;
  if (!fullscreen_) SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindow::turnScaling() {
  int width = 0, height = 0;
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
  scaling_ = nextDistinctScaling(scaling_, width, height);
}

void SdlWindow::showTitle() {
  std::string title = paused_ ? kPausedTitle : kTitle;
  if (paused_ && prompt_) title += " - press a key";
  if (!lastingNotice_.empty()) title += " - " + lastingNotice_;
  if (!notice_.empty()) title += " - " + notice_;
  SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace tmz
