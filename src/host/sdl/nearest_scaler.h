// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sharp scaling of the 320 x 200 picture into an area of a 32-bit output
// (a window's pixels): each output pixel takes the picture pixel under its
// centre, as a texture drawn with nearest sampling does, so the result is
// the same at any size, whole multiples or not. Work follows the output
// pixels written: a picture row is converted once and copied to the other
// output rows it covers.
#include <array>
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/sdl/picture_changes.h"

namespace tmz {

// The 256 palette entries as output pixels.
using OutputColors = std::array<std::uint32_t, 256>;

class NearestScaler {
 public:
  // The picture fills the rectangle at (x, y) of size w x h of the output.
  void setArea(int x, int y, int w, int h);

  // The output rectangle that shows picture rectangle `r`.
  PictureRect outputOf(const PictureRect& r) const;

  // Writes picture rectangle `r`, scaled, into `out` (pitch in pixels).
  void scale(const Picture& picture, const OutputColors& colors, const PictureRect& r, std::uint32_t* out,
             int pitch) const;
  // The same into an output of its own that holds outputOf(r) alone, its
  // top left pixel at `topLeft`.
  void scaleTo(const Picture& picture, const OutputColors& colors, const PictureRect& r, std::uint32_t* topLeft,
               int pitch) const;

 private:
  int x_ = 0, y_ = 0;
  // firstColumn_[sx] is the first output column (from the area's left)
  // showing picture column sx; firstColumn_[320] is the area's width. The
  // same for rows.
  std::vector<int> firstColumn_ = std::vector<int>(kScreenWidth + 1, 0);
  std::vector<int> firstRow_ = std::vector<int>(kScreenHeight + 1, 0);
  // The output columns of each picture column, and that number when it is
  // the same for all (a whole multiple), else 0.
  std::vector<int> widths_ = std::vector<int>(kScreenWidth, 0);
  int uniformWidth_ = 0;
};

}  // namespace tmz
