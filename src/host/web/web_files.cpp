// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/web_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tmz {
namespace {

using Kind = FileFailure::Kind;

// Only a regular file counts: a folder of that name, or a stat that fails for whatever reason,
// reads as not there.
bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string reasonOf(int error) { return std::strerror(error); }

// Closes a C file when it goes.
struct CloseFile {
  // unique_ptr calls this only for a pointer that is not null, so a failed fopen never reaches
  // fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

class WebReader final : public FileReader {
 public:
  WebReader(File file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

  std::size_t read(std::span<char> into) override {
    const std::size_t got = std::fread(into.data(), 1, into.size(), file_.get());
    // Bytes read before an error are handed over first; the stream's error flag stays set, so a
    // later read that gets nothing throws.
    if (got == 0 && std::ferror(file_.get())) throw FileFailure{Kind::NoAccess, path_, reasonOf(EIO)};
    return got;
  }

 private:
  File file_;
  std::string path_;
};

// Collects the bytes in memory and touches no file before commit, so a writer dropped without one
// leaves the old file as it was.
class WebWriter final : public FileWriter {
 public:
  WebWriter(std::string target, const WebFiles::Keep& keep) : target_(std::move(target)), keep_(keep) {}

  void write(std::string_view bytes) override { bytes_.append(bytes); }

  void commit() override {
    const std::string temporary = target_ + ".new";
    {
      File out(std::fopen(temporary.c_str(), "wb"));
      if (!out) throw FileFailure{Kind::NoAccess, target_, reasonOf(errno)};
      // fwrite may leave bytes in the stream's buffer, so its count alone does not show a full
      // disk. The flush is done here because the result of the later fclose is dropped.
      const bool written =
          std::fwrite(bytes_.data(), 1, bytes_.size(), out.get()) == bytes_.size() && std::fflush(out.get()) == 0;
      // Saved at once, since closing and removing the temporary file may change errno.
      const int error = errno;
      if (!written) {
        out.reset();
        std::remove(temporary.c_str());
        throw FileFailure{Kind::NoAccess, target_, reasonOf(error)};
      }
    }
    // The file above is closed by the end of its block, before this rename. Until the rename
    // succeeds the target still holds its old bytes.
    if (std::rename(temporary.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      std::remove(temporary.c_str());
      throw FileFailure{Kind::NoAccess, target_, reasonOf(error)};
    }
    if (keep_) {
      // The rename is already done here: after a refusal the new bytes stay in the kept folder for
      // this page, though the caller gets a failure.
      if (std::optional<std::string> refused = keep_()) {
        throw FileFailure{Kind::NoAccess, target_, "the browser did not store it: " + *refused};
      }
    }
  }

 private:
  std::string target_;
  // Refers to the function held by the WebFiles that made this writer, which must therefore
  // outlive it.
  const WebFiles::Keep& keep_;
  std::string bytes_;
};

}  // namespace

WebFiles::WebFiles(std::string shippedFolder, std::string keptFolder, Keep keep, Lock lock)
    : shippedFolder_(std::move(shippedFolder)),
      keptFolder_(std::move(keptFolder)),
      keep_(std::move(keep)),
      lock_(std::move(lock)) {}

// Without a lock function the result is null, which a caller must take as no lock rather than as a
// failure.
std::unique_ptr<FileLock> WebFiles::lockForSaving(const std::string& name) { return lock_ ? lock_(name) : nullptr; }

bool WebFiles::isMissing(const std::string& name) {
  return !exists(keptFolder_ + "/" + name) && !exists(shippedFolder_ + "/" + name);
}

std::unique_ptr<FileReader> WebFiles::openForReading(const std::string& name) {
  std::string path = keptFolder_ + "/" + name;
  if (!exists(path)) path = shippedFolder_ + "/" + name;
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    const int error = errno;
    // When neither folder has the file, the failure names the shipped path, the last one tried.
    throw FileFailure{error == ENOENT ? Kind::FileMissing : Kind::NoAccess, path, reasonOf(error)};
  }
  return std::make_unique<WebReader>(std::move(in), path);
}

std::unique_ptr<FileWriter> WebFiles::openForReplacing(const std::string& name) {
  // Checked at opening, so that a missing folder is reported before the game hands over any bytes.
  if (!isFolder(keptFolder_)) throw FileFailure{Kind::FolderMissing, keptFolder_, reasonOf(ENOENT)};
  return std::make_unique<WebWriter>(keptFolder_ + "/" + name, keep_);
}

}  // namespace tmz
