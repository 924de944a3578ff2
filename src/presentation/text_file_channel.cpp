// File channel 1: one text file at a time, read item by item or written
// line by line. Output goes to a temporary file beside the target and
// replaces it only once it is complete and on the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <random>

#include "presentation/input.h"
#include "presentation/number_reader.h"
#include "presentation/pc.h"
#include "presentation/run_time_error.h"
#include "presentation/text_files.h"

namespace tmz {
namespace {

constexpr std::size_t kOutputBlock = 4096;
std::optional<std::size_t> writeLimit;

// The folder a file name lies in ("." for a bare name).
std::string folderOf(const std::string& name) {
  const std::string folder = std::filesystem::path(name).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The error for a failed open or create of `name`.
[[noreturn]] void raiseOpenError(int error, const std::string& name, bool missingIsFile) {
  switch (error) {
    case ENOENT:
      raiseError(missingIsFile && isFolder(folderOf(name)) ? ErrorCode::FileNotFound : ErrorCode::PathNotFound);
    case ENOTDIR: raiseError(ErrorCode::PathNotFound);
    case EMFILE:
    case ENFILE: raiseError(ErrorCode::TooManyFiles);
    default: raiseError(ErrorCode::PathFileAccessError);
  }
}

void closeDescriptor(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Closes and removes the unfinished output; the target is untouched.
void discardOutput(FileChannel& f) {
  closeDescriptor(f.outputFd);
  if (!f.temporaryPath.empty()) ::unlink(f.temporaryPath.c_str());
  f.temporaryPath.clear();
  f.targetPath.clear();
  f.pending.clear();
  f.mode = FileChannel::Mode::Closed;
}

[[noreturn]] void failOutput(FileChannel& f) {
  discardOutput(f);
  raiseError(ErrorCode::PathFileAccessError);
}

// Hands the pending bytes to the system.
bool writePending(FileChannel& f) {
  std::size_t done = 0;
  while (done < f.pending.size()) {
    std::size_t size = f.pending.size() - done;
    bool full = false;
    if (writeLimit && size > *writeLimit) {
      size = *writeLimit;
      full = true;
    }
    ssize_t wrote = size == 0 ? 0 : ::write(f.outputFd, f.pending.data() + done, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    done += static_cast<std::size_t>(wrote);
    if (writeLimit) *writeLimit -= static_cast<std::size_t>(wrote);
    if (full && static_cast<std::size_t>(wrote) == size) return false;
  }
  f.pending.clear();
  return true;
}

void writeText(Pc& pc, const std::string& text) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode != FileChannel::Mode::Output) raiseError(ErrorCode::BadFileMode);  // input, or not open
  f.pending += text;
  f.pending += " \r\n";
  if (f.pending.size() >= kOutputBlock && !writePending(f)) failOutput(f);
}

// A fresh file beside `target`, created with the usual permissions.
int createTemporary(const std::string& target, std::string& path) {
  static std::mt19937 names{std::random_device{}()};
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = target + ".";
    for (int i = 0; i < 6; ++i) path += kLetters[names() % (sizeof kLetters - 1)];
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

double readValue(Pc& pc) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode == FileChannel::Mode::Output) raiseError(ErrorCode::InputPastEndOfFile);
  if (f.mode != FileChannel::Mode::Input) raiseError(ErrorCode::BadFileMode);  // not open at all
  const std::optional<std::string> item = readItem(f.input);
  if (!item) raiseError(ErrorCode::InputPastEndOfFile);
  // To the nearest whole number, halves to the even one.
  return std::nearbyint(itemValue(*item));
}

}  // namespace

void setFileWriteLimitForTesting(std::optional<std::size_t> bytes) { writeLimit = bytes; }

void openForInput(Pc& pc, const std::string& name) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode != FileChannel::Mode::Closed) raiseError(ErrorCode::FileAlreadyOpen);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raiseOpenError(errno, name, true);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    raiseError(ErrorCode::PathFileAccessError);
  }
  f.input = InputBytes{};
  f.input.fd = fd;
  f.mode = FileChannel::Mode::Input;
}

void openForOutput(Pc& pc, const std::string& name) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode != FileChannel::Mode::Closed) raiseError(ErrorCode::FileAlreadyOpen);

  // Writing through a link replaces the file it points to.
  std::string target = name;
  std::error_code ec;
  if (std::filesystem::is_symlink(name, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(name, ec);
    if (!ec) target = resolved.string();
  }

  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) raiseOpenError(errno, target, false);
  if (exists) {
    // A write-protected file stays, whoever runs the game; so do folders
    // and devices.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      raiseError(ErrorCode::PathFileAccessError);
    }
  }

  std::string temporary;
  const int fd = createTemporary(target, temporary);
  if (fd < 0) raiseOpenError(errno, target, false);
  if (exists) ::fchmod(fd, st.st_mode & 07777);

  f.outputFd = fd;
  f.targetPath = target;
  f.temporaryPath = temporary;
  f.pending.clear();
  f.mode = FileChannel::Mode::Output;
}

std::int16_t readNumber(Pc& pc) {
  const double value = readValue(pc);
  if (!(value >= -32768.0 && value <= 32767.0)) raiseError(ErrorCode::Overflow);
  return static_cast<std::int16_t>(value);
}

std::int32_t readLongNumber(Pc& pc) {
  const double value = readValue(pc);
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) raiseError(ErrorCode::Overflow);
  return static_cast<std::int32_t>(value);
}

void writeLine(Pc& pc, float value) { writeText(pc, numberText(value)); }
void writeLine(Pc& pc, int value) { writeText(pc, numberText(value)); }

void closeFile(Pc& pc) {
  pollEvents(pc);
  FileChannel& f = pc.file;
  if (f.mode == FileChannel::Mode::Input) {
    closeDescriptor(f.input.fd);
    f.input = InputBytes{};
    f.mode = FileChannel::Mode::Closed;
    return;
  }
  if (f.mode != FileChannel::Mode::Output) return;

  if (!writePending(f) || ::fsync(f.outputFd) != 0) failOutput(f);
  const int fd = f.outputFd;
  f.outputFd = -1;
  if (::close(fd) != 0) failOutput(f);
  if (::rename(f.temporaryPath.c_str(), f.targetPath.c_str()) != 0) failOutput(f);
  // The new name on the disk too; the data already is.
  const int folder = ::open(folderOf(f.targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  f.temporaryPath.clear();
  f.targetPath.clear();
  f.mode = FileChannel::Mode::Closed;
}

void closeFileAfterError(Pc& pc) {
  FileChannel& f = pc.file;
  if (f.mode == FileChannel::Mode::Output) discardOutput(f);
  closeDescriptor(f.input.fd);
  f.input = InputBytes{};
  f.mode = FileChannel::Mode::Closed;
}

}  // namespace tmz
