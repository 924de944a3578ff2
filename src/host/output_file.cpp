// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/posix_files.h"
#include "host/stop_signals.h"

namespace tmz {
namespace {

// Set once at the start, before any output is opened.
std::vector<DataFile>& dataFiles() {
  static std::vector<DataFile> files;
  return files;
}

std::string canonical(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? std::string() : p.string();
}

// Refuses an output that would replace one of the game's data files.
void refuseDataFile(const std::string& path, const std::string& named) {
  struct stat out;
  const bool exists = ::stat(path.c_str(), &out) == 0;
  const std::string outPath = canonical(path);
  for (const DataFile& data : dataFiles()) {
    struct stat st;
    const bool same =
        (exists && ::stat(data.path.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino) ||
        (!outPath.empty() && outPath == canonical(data.path));
    if (same) throw OutputRefused("will not write " + named + ": it is the game's own \"" + data.name + "\"");
  }
}

// Whether the output is written directly: a FIFO or a device, which cannot
// be replaced by a temporary file (and should not be).
bool writtenDirectly(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

void protectDataFiles(std::vector<DataFile> files) { dataFiles() = std::move(files); }

OutputFile::OutputFile(std::string path, std::string what)
    : path_(std::move(path)), named_(what.empty() ? path_ : what + " " + path_) {
  if (path_.empty()) throw OutputRefused("an output needs a file name");
  refuseDataFile(path_, named_);
  if (writtenDirectly(path_)) {
    // A FIFO's open waits for a reader; a stop signal ends the wait.
    while ((fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0) {
      if (errno != EINTR) cannotWrite(std::strerror(errno));
      throwIfStopped();
    }
    // Written without blocking: a write that has to wait for room waits in
    // poll(), which a stop signal ends in any thread.
    if (const int flags = ::fcntl(fd_, F_GETFL); flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    return;
  }
  files_ = std::make_unique<PosixFiles>();
  try {
    writer_ = files_->openForReplacing(path_);
  } catch (const FileFailure& f) {
    cannotWrite(f.reason);
  }
}

void OutputFile::cannotWrite(const std::string& why) const { throw OutputError("cannot write " + named_ + ": " + why); }

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::write(std::string_view bytes) {
  if (writer_) {
    try {
      writer_->write(bytes);
    } catch (const FileFailure& f) {
      cannotWrite(f.reason);
    }
    return;
  }
  if (fd_ < 0) cannotWrite("it is closed");
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
    if (wrote >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
      continue;
    }
    if (errno != EINTR && errno != EAGAIN) cannotWrite(std::strerror(errno));
    // A full pipe that no one reads holds no stop, in whichever thread
    // writes: the wait for room is a wait for a stop signal too.
    throwIfStopped();
    if (errno == EAGAIN) {
      std::array<pollfd, 2> waits = {pollfd{fd_, POLLOUT, 0}, pollfd{stopSignalFd(), POLLIN, 0}};
      ::poll(waits.data(), stopSignalFd() >= 0 ? 2 : 1, -1);
      throwIfStopped();
    }
  }
}

void OutputFile::commit() {
  if (writer_) {
    try {
      writer_->commit();
    } catch (const FileFailure& f) {
      cannotWrite(f.reason);
    }
    writer_.reset();
    return;
  }
  if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) cannotWrite(std::strerror(errno));
}

bool OutputBuffer::put(std::string_view bytes) {
  if (!failure_.empty()) return false;
  try {
    out_.write(bytes);
    return true;
  } catch (const OutputError& e) {
    failure_ = e.what();
  } catch (const HostExit&) {
    failure_ = "stopped by a signal while writing " + out_.path();
  }
  return false;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return put(std::string_view(&byte, 1)) ? c : traits_type::eof();
}

std::streamsize OutputBuffer::xsputn(const char* s, std::streamsize n) {
  return put(std::string_view(s, static_cast<std::size_t>(n))) ? n : 0;
}

}  // namespace tmz
