#include "host/picture_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/output_error.h"
#include "host/output_file.h"

namespace tmz {
namespace {

[[noreturn]] void cannotWrite(const std::string& path, const char* why) {
  throw OutputError("cannot write " + path + ": " + why);
}

// Writes the bytes to the file, whole or not at all: the old file stays
// until the new one is complete.
void writeFile(const std::string& path, const void* bytes, std::size_t size) {
  OutputFile out(path);
  out.write(std::string_view(static_cast<const char*>(bytes), size));
  out.commit();
}

}  // namespace

std::vector<std::uint8_t> pngFile(const Picture& picture) {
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
  // The first call measures the file, the second writes it.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), kScreenWidth * 3, nullptr) != 0) {
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), kScreenWidth * 3, nullptr) != 0) {
      bytes.resize(size);
      return bytes;
    }
  }
  const std::string why = image.message;
  png_image_free(&image);
  throw std::runtime_error("cannot make a PNG image: " + why);
}

void writePng(const std::string& path, const Picture& picture) {
  // Made in memory, then written like any file: libpng's own file writer
  // removes the file it could not write, which may be no file of ours.
  std::vector<std::uint8_t> png;
  try {
    png = pngFile(picture);
  } catch (const std::runtime_error& e) {
    cannotWrite(path, e.what());
  }
  writeFile(path, png.data(), png.size());
}

void writeScreenDump(const std::string& path, const Picture& picture) {
  std::vector<std::uint8_t> bytes(picture.pixels.begin(), picture.pixels.end());
  bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
  writeFile(path, bytes.data(), bytes.size());
}

}  // namespace tmz
