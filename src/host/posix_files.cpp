// Files on the machine's file system, through the POSIX calls.
#include "host/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tmz {
namespace {

using Kind = FileFailure::Kind;

// The letters of a temporary file's name.
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string reasonOf(int error) { return std::system_category().message(error); }

// The folder a path lies in ("." for a bare name).
std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The failure of an open or create of `path`. For reading, a missing name
// in a folder that is there is a missing file; for writing, the folder
// must be missing.
FileFailure openFailure(int error, const std::string& path, bool forReading) {
  Kind kind = Kind::NoAccess;
  switch (error) {
    case ENOENT: kind = forReading && isFolder(folderOf(path)) ? Kind::FileMissing : Kind::FolderMissing; break;
    case ENOTDIR: kind = Kind::FolderMissing; break;
    case EMFILE:
    case ENFILE: kind = Kind::TooManyOpen; break;
    default: break;
  }
  return {kind, path, reasonOf(error)};
}

FileFailure noAccess(const std::string& path, int error) { return {Kind::NoAccess, path, reasonOf(error)}; }

class PosixReader final : public FileReader {
 public:
  PosixReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixReader() override { ::close(fd_); }
  PosixReader(const PosixReader&) = delete;
  PosixReader& operator=(const PosixReader&) = delete;

  std::size_t read(std::span<char> into) override {
    ssize_t got;
    do {
      got = ::read(fd_, into.data(), into.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw noAccess(path_, errno);
    return static_cast<std::size_t>(got);
  }

 private:
  int fd_;
  std::string path_;
};

class PosixWriter final : public FileWriter {
 public:
  PosixWriter(int fd, std::string target, std::string temporary, std::optional<std::size_t>& writeLimit)
      : fd_(fd), target_(std::move(target)), temporary_(std::move(temporary)), writeLimit_(writeLimit) {}
  // Without a commit the temporary file goes, and the target stays as it was.
  ~PosixWriter() override {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  PosixWriter(const PosixWriter&) = delete;
  PosixWriter& operator=(const PosixWriter&) = delete;

  void write(std::string_view bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      std::size_t size = bytes.size() - done;
      bool full = false;
      if (writeLimit_ && size > *writeLimit_) {
        size = *writeLimit_;
        full = true;
      }
      const ssize_t wrote = size == 0 ? 0 : ::write(fd_, bytes.data() + done, size);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) fail(errno);
      done += static_cast<std::size_t>(wrote);
      if (writeLimit_) *writeLimit_ -= static_cast<std::size_t>(wrote);
      if (full && static_cast<std::size_t>(wrote) == size) fail(ENOSPC);
    }
  }

  void commit() override {
    if (::fsync(fd_) != 0) fail(errno);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
    temporary_.clear();
    // The new name on the disk too; the data already is.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }

 private:
  // Whatever the system's reason, a failed write leaves no access.
  [[noreturn]] void fail(int error) const { throw noAccess(target_, error); }

  int fd_;
  std::string target_;
  std::string temporary_;  // empty once renamed
  std::optional<std::size_t>& writeLimit_;
};

}  // namespace

PosixFiles::PosixFiles() : temporaryNames_(std::random_device{}()) {}

bool PosixFiles::isMissing(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::unique_ptr<FileReader> PosixFiles::openForReading(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw openFailure(errno, name, true);
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  }
  if (error != 0) {
    ::close(fd);
    throw noAccess(name, error);
  }
  return std::make_unique<PosixReader>(fd, name);
}

std::unique_ptr<FileWriter> PosixFiles::openForReplacing(const std::string& name) {
  // Writing through a link replaces the file it points to.
  std::string target = name;
  std::error_code ec;
  if (std::filesystem::is_symlink(name, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(name, ec);
    if (!ec) target = resolved.string();
  }

  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) throw openFailure(errno, target, false);
  if (exists) {
    // A write-protected file stays, whoever runs the game; so do folders
    // and devices.
    if (S_ISDIR(st.st_mode)) throw noAccess(target, EISDIR);
    if (!S_ISREG(st.st_mode)) throw FileFailure{Kind::NoAccess, target, "not a plain file"};
    if ((st.st_mode & 0222) == 0) throw noAccess(target, EACCES);
    if (::access(target.c_str(), W_OK) != 0) throw noAccess(target, errno);
  }

  // A fresh file beside the target, created with the usual permissions.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target + ".";
    for (int i = 0; i < 6; ++i) temporary += kNameLetters[temporaryNames_() % (sizeof kNameLetters - 1)];
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw openFailure(errno, target, false);
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  return std::make_unique<PosixWriter>(fd, target, temporary, writeLimit_);
}

}  // namespace tmz
