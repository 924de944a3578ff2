// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/recording_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tmz {
namespace {

[[noreturn]] void cannotRead(const std::string& path, const std::string& why) {
  throw RecordingError("cannot read the recording " + path + ": " + why);
}

// Closes the file when it goes.
struct OpenFile {
  int fd;
  ~OpenFile() { ::close(fd); }
};

}  // namespace

Recording readRecordingFile(const std::string& path) {
  // Opened without waiting, so that a FIFO cannot hold the program; only a
  // plain file is read, never a device, a FIFO or a folder.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) cannotRead(path, std::strerror(errno));
  const OpenFile file{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) cannotRead(path, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) cannotRead(path, "it is a folder");
  if (!S_ISREG(st.st_mode)) cannotRead(path, "it is not a plain file");
  const auto tooLong = [&path] { cannotRead(path, "longer than 8 MiB, which no recording is"); };
  if (static_cast<std::uint64_t>(st.st_size) > kLongestRecording) tooLong();
  // The file may still grow while it is read: never more than the bound.
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannotRead(path, std::strerror(errno));
    if (got == 0) break;
    text.append(block, static_cast<std::size_t>(got));
    if (text.size() > kLongestRecording) tooLong();
  }
  return parseRecording(text, path);
}

}  // namespace tmz
