// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the 320 x 200 picture goes in the window, for each way of scaling
// it. Pure arithmetic on sizes in output pixels, so it is the same for a
// window, a full screen and a high-density display.
#include <optional>
#include <string_view>

namespace tmz {

enum class Scaling {
  // 4:3 as large as fits (each source pixel 1.2 times as tall as wide, as
  // on a VGA monitor), sampled sharply: rows and columns may differ by one
  // screen pixel.
  Aspect,
  // 4:3 in whole blocks: every source pixel the same block of sx x sy
  // screen pixels, 5 x 6 (1600 x 1200) or a multiple of it where that fits,
  // else the largest whole shape within 5 % of it (4 x 5 on 1080 lines);
  // square blocks where none fits.
  Integer,
  // Square pixels: every source pixel n x n screen pixels, a 16:10 picture.
  Square,
};

// A rectangle of the output, in output pixels.
struct PictureArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PictureArea&) const = default;
};

// The picture's place in an output of the given size, centred; black
// borders fill the rest.
PictureArea pictureArea(Scaling scaling, int outputWidth, int outputHeight);

// The mode that the scaling key turns to after `scaling`.
Scaling nextScaling(Scaling scaling);

// The mode after `scaling` that places the picture differently from the
// mode before it in an output of that size (in a 960 x 720 window, whole
// 4:3 blocks are square pixels, and one of them is skipped); `scaling`
// itself when every mode looks the same.
Scaling nextDistinctScaling(Scaling scaling, int outputWidth, int outputHeight);

// How a player reads the mode ("4:3", "4:3 in whole blocks", "square pixels").
std::string_view scalingName(Scaling scaling);

}  // namespace tmz
