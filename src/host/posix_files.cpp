// SPDX-License-Identifier: GPL-3.0-or-later
// Files on the machine's file system, through the POSIX calls.
#include "host/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host/stop_signals.h"

namespace tmz {
namespace {

using Kind = FileFailure::Kind;

// The letters of a temporary file's name.
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNameLetterCount = sizeof kNameLetters - 1;
constexpr std::size_t kTemporaryLetters = 6;
// What marks a file beside the target as one of this program's unfinished
// saves: "High.dat.tamazkaze-" and six letters.
constexpr char kTemporaryMark[] = ".tamazkaze-";
// The lock file of a file's saves: "High.dat.lock".
constexpr char kLockMark[] = ".lock";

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
FileFailure notPlainFile(const std::string& path) { return {Kind::NoAccess, path, "not a plain file"}; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `entry` is the name of an unfinished save of `base`.
bool isTemporaryOf(std::string_view entry, std::string_view base) {
  const std::size_t mark = base.size() + sizeof kTemporaryMark - 1;
  if (entry.size() != mark + kTemporaryLetters || !entry.starts_with(base)) return false;
  if (entry.substr(base.size(), mark - base.size()) != kTemporaryMark) return false;
  for (char c : entry.substr(mark)) {
    if (std::memchr(kNameLetters, c, kNameLetterCount) == nullptr) return false;
  }
  return true;
}

// Removes a temporary file whose save has ended without a commit: its
// writer holds a lock on it while it lives, so a file that can be locked
// has none.
void removeIfAbandoned(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened, named;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named)) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

// The file that replacing `name` replaces: `name` itself, or the file its
// links lead to. Writing through a link replaces the file it points to, so
// that is done only when the running user owns every link on the way and
// the file at the end: no one else's link can steer a save (root's above
// all) onto a file, and a player's own link to their own file works.
// Throws FileFailure, and both files stay as they are.
std::string replacedFile(const std::string& name) {
  constexpr int kMostLinks = 40;  // as the system follows them
  const uid_t user = ::geteuid();
  std::filesystem::path path = name;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return path.string();  // a new file, or the open tells what is wrong
    if (!S_ISLNK(st.st_mode)) {
      if (links > 0 && st.st_uid != user) {
        throw FileFailure{Kind::NoAccess, name, "a link to " + path.string() + ", a file of another user's"};
      }
      return path.string();
    }
    if (st.st_uid != user) throw FileFailure{Kind::NoAccess, name, "a link of another user's"};
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) throw FileFailure{Kind::NoAccess, name, ec.message()};
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  throw FileFailure{Kind::NoAccess, name, reasonOf(ELOOP)};
}

// The lock of a file's saves: a file of its own beside it, never removed
// (a lock file that goes can be locked twice at once), and never followed
// if something else took its name.
class PosixLock final : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }
  PosixLock(const PosixLock&) = delete;
  PosixLock& operator=(const PosixLock&) = delete;

 private:
  int fd_;
};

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
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    if (fd_ >= 0) ::close(fd_);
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
    // Renamed while still open and locked, so that no other game's clean-up
    // can take the file for an abandoned one in between.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
    temporary_.clear();
    ::close(std::exchange(fd_, -1));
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
  // Opened without waiting, so that a FIFO with no writer cannot hold the
  // game; only a plain file is read, never a device or a FIFO without end.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw openFailure(errno, name, true);
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw notPlainFile(name);
  } else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    throw noAccess(name, error);
  }
  return std::make_unique<PosixReader>(fd, name);
}

void PosixFiles::removeUnfinishedSaves(const std::string& name) {
  std::filesystem::path target;
  try {
    target = replacedFile(name);
  } catch (const FileFailure&) {
    return;  // a link that no save follows has no saves to clean up after
  }
  const std::string folder = folderOf(target.string());
  const std::string base = target.filename().string();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (isTemporaryOf(entry->d_name, base)) removeIfAbandoned((std::filesystem::path(folder) / entry->d_name).string());
  }
  ::closedir(dir);
}

std::unique_ptr<FileWriter> PosixFiles::openForReplacing(const std::string& name) {
  const std::string target = replacedFile(name);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) throw openFailure(errno, target, false);
  if (exists) {
    // A write-protected file stays, whoever runs the game; so do folders
    // and devices.
    if (S_ISDIR(st.st_mode)) throw noAccess(target, EISDIR);
    if (!S_ISREG(st.st_mode)) throw notPlainFile(target);
    if ((st.st_mode & 0222) == 0) throw noAccess(target, EACCES);
    if (::access(target.c_str(), W_OK) != 0) throw noAccess(target, errno);
  }
  removeUnfinishedSaves(target);

  // A fresh file beside the target, created with the usual permissions and
  // locked for as long as the save lasts.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = target + kTemporaryMark;
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) temporary += kNameLetters[temporaryNames_() % kNameLetterCount];
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // Another game's clean-up may have taken the name before the lock.
    struct stat opened, named;
    if (locked == 0 &&
        (::fstat(fd, &opened) != 0 || ::lstat(temporary.c_str(), &named) != 0 || !sameFile(opened, named))) {
      ::close(fd);
      fd = -1;
      errno = EEXIST;
    }
  }
  if (fd < 0) throw openFailure(errno, target, false);
  if (exists) {
    // The new file keeps the old one's owner, group and permissions, as far
    // as this process may give them.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Not even the group: the file becomes this user's.
    }
    ::fchmod(fd, st.st_mode & 07777);
  }
  return std::make_unique<PosixWriter>(fd, target, temporary, writeLimit_);
}

std::unique_ptr<FileLock> PosixFiles::lockForSaving(const std::string& name) {
  const std::string path = replacedFile(name) + kLockMark;
  // Read-only is enough for a lock, so any player who may save can lock.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  // Where no lock can be made (a folder that cannot be written), no save
  // can be either: the replacing that follows meets the fault and tells it.
  if (fd < 0) return nullptr;
  auto lock = std::make_unique<PosixLock>(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) throw noAccess(path, errno);
  if (!S_ISREG(st.st_mode)) throw notPlainFile(path);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) throw noAccess(path, errno);
    // A stop signal ends the wait for another game's save.
    throwIfStopped();
  }
  return lock;
}

}  // namespace tmz
