// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "host/picture_files.h"

namespace tmz {
namespace {

// Numbers beyond this are not tried: a folder that full is a mistake.
constexpr unsigned kLastNumber = 999'999;

// Pads to at least four digits: 7 gives tamazkaze-0007.png and 12345 is printed whole. The longest
// name, with 999999, takes 20 characters, so it fits the buffer.
std::string fileName(unsigned number) {
  char name[32];
  std::snprintf(name, sizeof name, "tamazkaze-%04u.png", number);
  return name;
}

// One write may take only part of the bytes, so the loop goes on from `done`. An interrupted call
// is tried again; a write of nothing counts as failure, or the loop might never end.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// O_EXCL makes the test and the creation one step: an existing file gives EEXIST and keeps its
// contents.
int createNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); }

// Writes the bytes into the new file `fd`, closes it, and removes it when
// that failed; the reason then, else 0.
int fill(int fd, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const bool written = writeAll(fd, bytes);
  // Kept before close(), which may set errno itself.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    const int error = written ? errno : writeError;
    ::unlink(path.c_str());
    return error;
  }
  return 0;
}

}  // namespace

std::string screenshotFolder(const std::filesystem::path& pictures, const std::string& dataFolder) {
  // An empty or relative path counts as no known pictures folder.
  if (pictures.is_absolute()) return (pictures / "tamazkaze").string();
  return dataFolder;
}

// Cuts the four characters of ".png", so the path must end in them.
std::string wideScreenshotPath(const std::string& exactPath) {
  return exactPath.substr(0, exactPath.size() - 4) + "-4x3.png";
}

std::string ScreenshotFolder::save(const Picture& picture) {
  // Both pictures are encoded before a file is made, so a failure here leaves nothing on disk.
  const std::vector<std::uint8_t> png = pngFile(picture);
  const std::vector<std::uint8_t> wide = pngFile4x3(picture);
  for (; next_ <= kLastNumber; ++next_) {
    const std::string path = folder_ + "/" + fileName(next_);
    int fd = createNew(path);
    if (fd < 0 && errno == ENOENT) {
      std::error_code ec;
      // Its error is not looked at: the second createNew() fails then and sets the errno reported
      // below.
      std::filesystem::create_directories(folder_, ec);
      fd = createNew(path);
    }
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw std::runtime_error("cannot save a screenshot in " + folder_ + ": " + std::strerror(errno));
    const std::string widePath = wideScreenshotPath(path);
    // A number is free only when both names are; otherwise the exact file just made is removed
    // again.
    const int wideFd = createNew(widePath);
    if (wideFd < 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(path.c_str());
      if (error == EEXIST) continue;
      throw std::runtime_error("cannot save a screenshot in " + folder_ + ": " + std::strerror(error));
    }
    const int error = fill(fd, path, png);
    // Filled even when the first failed, since fill() is also what closes the descriptor.
    const int wideError = fill(wideFd, widePath, wide);
    if (error != 0 || wideError != 0) {
      ::unlink(path.c_str());
      ::unlink(widePath.c_str());
      throw std::runtime_error("cannot write " + (error != 0 ? path : widePath) + ": " +
                               std::strerror(error != 0 ? error : wideError));
    }
    // The return skips the loop's own increment.
    ++next_;
    return path;
  }
  throw std::runtime_error("cannot save a screenshot in " + folder_ + ": every number up to " +
                           std::to_string(kLastNumber) + " is taken");
}

}  // namespace tmz
