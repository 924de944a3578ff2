#include "host/picture_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "host/output_error.h"

namespace tmz {
namespace {

[[noreturn]] void cannotWrite(const std::string& path, const char* why) {
  throw OutputError("cannot write " + path + ": " + why);
}

}  // namespace

void writePng(const std::string& path, const Picture& picture) {
  std::vector<png_byte> rgb(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint8_t* entry = &picture.palette[picture.pixels[i] * 3u];
    for (std::size_t k = 0; k < 3; ++k) rgb[i * 3 + k] = expandComponent(entry[k]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), kScreenWidth * 3, nullptr) == 0) {
    std::string why = image.message;
    png_image_free(&image);
    cannotWrite(path, why.c_str());
  }
}

void writeScreenDump(const std::string& path, const Picture& picture) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) cannotWrite(path, std::strerror(errno));
  out.write(reinterpret_cast<const char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
  out.write(reinterpret_cast<const char*>(picture.palette.data()),
            static_cast<std::streamsize>(picture.palette.size()));
  out.close();
  if (!out) cannotWrite(path, "write failed");
}

}  // namespace tmz
