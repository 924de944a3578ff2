// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/picture_files.h"

#include <png.h>

#include <algorithm>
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

namespace {

// Each pixel a block of `bw` x `bh`.
std::vector<std::uint8_t> pngOfBlocks(const Picture& picture, int bw, int bh) {
  const int width = kScreenWidth * bw, height = kScreenHeight * bh;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<png_byte> rgb(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < kScreenHeight; ++y) {
    png_byte* row = &rgb[static_cast<std::size_t>(y) * bh * rowBytes];
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t* entry = &picture.palette[picture.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] * 3u];
      for (int k = 0; k < bw; ++k) {
        png_byte* out = row + (static_cast<std::size_t>(x) * bw + k) * 3;
        for (std::size_t c = 0; c < 3; ++c) out[c] = expandComponent(entry[c]);
      }
    }
    for (int k = 1; k < bh; ++k) std::copy(row, row + rowBytes, row + k * rowBytes);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Large pictures are compressed for speed: a screenshot is taken while
  // the window waits.
  if (bw * bh > 1) image.flags = PNG_IMAGE_FLAG_FAST;
  // The first call measures the file, the second writes it.
  png_alloc_size_t size = 0;
  const auto stride = static_cast<png_int_32>(rowBytes);
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), stride, nullptr) != 0) {
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), stride, nullptr) != 0) {
      bytes.resize(size);
      return bytes;
    }
  }
  const std::string why = image.message;
  png_image_free(&image);
  throw std::runtime_error("cannot make a PNG image: " + why);
}

}  // namespace

std::vector<std::uint8_t> pngFile(const Picture& picture) { return pngOfBlocks(picture, 1, 1); }

std::vector<std::uint8_t> pngFile4x3(const Picture& picture) {
  return pngOfBlocks(picture, kWideBlockWidth, kWideBlockHeight);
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
