// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/script.h"

namespace tmz {
namespace {

[[noreturn]] void cannotRead(const std::string& source, const char* why) {
  throw ScriptError("cannot read the script " + source + ": " + why);
}

// Reads `fd` to its end, up to one byte past the longest script.
std::string readAll(int fd, const std::string& source) {
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannotRead(source, std::strerror(errno));
    if (got == 0) return text;
    text.append(block, static_cast<std::size_t>(got));
    if (text.size() > kLongestScript) cannotRead(source, "longer than 8 MiB");
  }
}

}  // namespace

std::string readScriptText(const std::string& path) {
  if (path == "-") return readAll(STDIN_FILENO, "on standard input");
  // A pipe or a FIFO is a script too, so this open may wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) cannotRead(path, std::strerror(errno));
  struct stat st;
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  std::string text;
  try {
    if (folder) cannotRead(path, "it is a folder");
    text = readAll(fd, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return text;
}

}  // namespace tmz
