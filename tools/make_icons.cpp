// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the game's icon at the sizes of the desktop's icon themes:
//
//   make_icons FOLDER SIZE...      # FOLDER/NxN/apps/tamazkaze.png for each size
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "program/icon_art.h"

// Draws the icon at each size asked for and saves it as a PNG in that size's own folder. Sizes are
// handled in turn and the first failure ends the run, so icons already written stay.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_icons FOLDER SIZE...\n";
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    // Text that doesn't start with a number gives 0, which the range check refuses.
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::cerr << "make_icons: no icon of size " << argv[i] << "\n";
      return 2;
    }
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
    std::error_code ec;
    // An error here isn't reported; if the folder is missing, the write below fails and names the
    // path.
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / "tamazkaze.png").string();
    const std::vector<std::uint8_t> pixels = tmz::iconArt(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // The row stride is size * 4, one byte for each of R, G, B and A.
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), size * 4, nullptr) == 0) {
      std::cerr << "make_icons: cannot write " << path << ": " << image.message << "\n";
      png_image_free(&image);
      return 1;
    }
  }
  return 0;
}
