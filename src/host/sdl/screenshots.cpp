#include "host/sdl/screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/picture_files.h"

namespace tmz {
namespace {

// Numbers beyond this are not tried: a folder that full is a mistake.
constexpr unsigned kLastNumber = 999'999;

std::string fileName(unsigned number) {
  char name[32];
  std::snprintf(name, sizeof name, "tamazkaze-%04u.png", number);
  return name;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string screenshotFolder(const char* picturesFolder, const std::string& dataFolder) {
  if (picturesFolder != nullptr && picturesFolder[0] == '/') return picturesFolder;
  return dataFolder;
}

std::string ScreenshotFolder::save(const Picture& picture) {
  const std::vector<std::uint8_t> png = pngFile(picture);
  for (; next_ <= kLastNumber; ++next_) {
    const std::string path = folder_ + "/" + fileName(next_);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT && ::mkdir(folder_.c_str(), 0700) == 0) {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw std::runtime_error("cannot save a screenshot in " + folder_ + ": " + std::strerror(errno));
    const bool written = writeAll(fd, png);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
      const int error = written ? errno : writeError;
      ::unlink(path.c_str());
      throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
    }
    ++next_;
    return path;
  }
  throw std::runtime_error("cannot save a screenshot in " + folder_ + ": every number up to " +
                           std::to_string(kLastNumber) + " is taken");
}

}  // namespace tmz
