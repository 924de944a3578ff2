// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/window_layout.h"

#include <algorithm>
#include <cstdlib>

#include "host/host.h"

namespace tmz {
namespace {

// Turns an output size into the centred rectangle the picture fills, in whole-number arithmetic
// apart from one shape check. pictureArea picks a fitter by mode, the whole-block fitter falls
// back to square blocks, and each result passes through centred. nextDistinctScaling walks the
// cycle set by nextScaling and compares the rectangles.
constexpr int kAspectWidth = 320, kAspectHeight = 240;
// A VGA pixel of this mode is 6/5 as tall as it is wide; a whole-block
// shape may differ from that by this much (4 x 5 is 4.2 % taller).
constexpr double kPixelAspect = 1.2;
constexpr double kShapeTolerance = 0.05;

PictureArea centred(int width, int height, int outputWidth, int outputHeight) {
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

PictureArea blocks(int sx, int sy, int outputWidth, int outputHeight) {
  return centred(kScreenWidth * sx, kScreenHeight * sy, outputWidth, outputHeight);
}

PictureArea squareBlocks(int outputWidth, int outputHeight) {
  // The tighter direction decides: 960 x 720 gives min(3, 3) = 3. An output smaller than the
  // picture still gets 1, and the picture then sticks out past its edges.
  const int n = std::max(1, std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight));
  return blocks(n, n, outputWidth, outputHeight);
}

PictureArea fourByThree(int outputWidth, int outputHeight) {
  int w = outputWidth, h = outputWidth * kAspectHeight / kAspectWidth;
  // Full width is tried first: 1920 x 1080 would need 1440 rows, so the height becomes 1080 and
  // the width 1440.
  if (h > outputHeight) {
    h = outputHeight;
    w = outputHeight * kAspectWidth / kAspectHeight;
  }
  return centred(w, h, outputWidth, outputHeight);
}

// The tallest whole block sx x sy near the VGA pixel's shape that fits.
PictureArea wholeFourByThree(int outputWidth, int outputHeight) {
  for (int sy = outputHeight / kScreenHeight; sy >= 1; --sy) {
    const int sx = (5 * sy + 3) / 6;  // the whole number nearest sy / 1.2
    if (sx < 1 || kScreenWidth * sx > outputWidth) continue;
    const double shape = static_cast<double>(sy) / sx;
    // On 1920 x 1080, sy = 5 gives sx = 28 / 6 = 4 and a shape of 1.25, within 0.06 of 1.2. For sy
    // = 4, sx is 3 and 1.33 is too tall; sy of 3 or less gives square blocks, also refused.
    if (std::abs(shape - kPixelAspect) <= kShapeTolerance * kPixelAspect) {
      return blocks(sx, sy, outputWidth, outputHeight);
    }
  }
  return squareBlocks(outputWidth, outputHeight);
}

}  // namespace

PictureArea pictureArea(Scaling scaling, int outputWidth, int outputHeight) {
  switch (scaling) {
    case Scaling::Integer: return wholeFourByThree(outputWidth, outputHeight);
    case Scaling::Square: return squareBlocks(outputWidth, outputHeight);
    case Scaling::Aspect: break;
  }
  return fourByThree(outputWidth, outputHeight);
}

Scaling nextDistinctScaling(Scaling scaling, int outputWidth, int outputHeight) {
  Scaling before = scaling;
  for (Scaling next = nextScaling(scaling); next != scaling; next = nextScaling(next)) {
    // From Integer at 960 x 720, Square gives the same rectangle and is passed over, and Aspect is
    // returned. The loop ends once the cycle is back at its start.
    if (pictureArea(next, outputWidth, outputHeight) != pictureArea(before, outputWidth, outputHeight)) return next;
    before = next;
  }
  return scaling;
}

Scaling nextScaling(Scaling scaling) {
  switch (scaling) {
    case Scaling::Aspect: return Scaling::Integer;
    case Scaling::Integer: return Scaling::Square;
    case Scaling::Square: break;
  }
  return Scaling::Aspect;
}

std::string_view scalingName(Scaling scaling) {
  switch (scaling) {
    case Scaling::Integer: return "4:3 in whole blocks";
    case Scaling::Square: return "square pixels";
    case Scaling::Aspect: break;
  }
  return "4:3";
}

}  // namespace tmz
