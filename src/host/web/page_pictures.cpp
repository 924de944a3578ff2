// SPDX-License-Identifier: GPL-3.0-or-later
// In the browser a script's pictures go to the page, which keeps them for
// whoever drives it (a test reads them back); there are no files to write.
// This stands in for host/picture_files.cpp, which writes PNGs with libpng.
#include <emscripten/emscripten.h>

#include <vector>

#include "host/picture_files.h"
#include "host/web/web_host.h"

extern "C" {
void tmz_page_shot(const char* name, const std::uint8_t* rgba);
void tmz_page_screen(const char* name, const std::uint8_t* bytes, int size);
}

namespace tmz {

void writePng(const std::string& path, const Picture& picture) {
  auto rgba = std::make_unique<RgbaPicture>();
  toRgba(picture, *rgba);
  tmz_page_shot(path.c_str(), rgba->data());
}

void writeScreenDump(const std::string& path, const Picture& picture) {
  std::vector<std::uint8_t> bytes(picture.pixels.begin(), picture.pixels.end());
  bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
  tmz_page_screen(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace tmz
