// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture the desktop shows for the game's window.
#include <cstdint>
#include <vector>

namespace tmz {

struct WindowIcon {
  int width = 0, height = 0;
  // width x height pixels, row by row from the top, each as the bytes red,
  // green, blue and alpha. Empty: the desktop's own icon.
  std::vector<std::uint8_t> rgba;
};

}  // namespace tmz
