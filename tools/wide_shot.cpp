// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a headless `screen` dump (64000 palette indices, then the 768-byte
// palette) into the picture at 4:3 as the player sees it, 1600 x 1200 in
// whole 5 x 6 blocks: the screenshots of the software centres' metadata.
//
//   wide_shot SCREEN-DUMP OUT.png
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/picture_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: wide_shot SCREEN-DUMP OUT.png\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  tmz::Picture picture;
  if (!in || bytes.size() != picture.pixels.size() + picture.palette.size()) {
    std::cerr << "wide_shot: " << argv[1] << " is no screen dump\n";
    return 1;
  }
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(picture.pixels.size()), picture.pixels.begin());
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(picture.pixels.size()), bytes.end(), picture.palette.begin());
  const std::vector<std::uint8_t> png = tmz::pngFile4x3(picture);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out.flush()) {
    std::cerr << "wide_shot: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
