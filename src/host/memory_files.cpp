// SPDX-License-Identifier: GPL-3.0-or-later
// Files held in memory: a reader reads the bytes as they were when it was
// opened, a writer's bytes take the name's place at its commit.
#include "host/memory_files.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tmz {
namespace {

// Keeps all files in one map, which a writer refers to and a reader does not. Opening for reading
// copies the entry, so a later commit cannot disturb the reader. A writer gathers its bytes apart
// and touches the map only at commit, so the MemoryFiles must outlive it.
class MemoryReader final : public FileReader {
 public:
  explicit MemoryReader(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t read(std::span<char> into) override {
    // The position never passes the size, so the subtraction cannot wrap: 10 bytes read through a
    // 4-byte span give 4, 4, 2, then 0.
    const std::size_t n = std::min(into.size(), bytes_.size() - position_);
    std::copy_n(bytes_.data() + position_, n, into.data());
    position_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

class MemoryWriter final : public FileWriter {
 public:
  MemoryWriter(std::map<std::string, std::string>& contents, std::string name)
      : contents_(contents), name_(std::move(name)) {}

  void write(std::string_view bytes) override { bytes_ += bytes; }
  // Creates the entry if the name is new, even with nothing written; the move gives the bytes
  // away, so commit once per writer.
  void commit() override { contents_[name_] = std::move(bytes_); }

 private:
  std::map<std::string, std::string>& contents_;
  std::string name_;
  std::string bytes_;
};

}  // namespace

bool MemoryFiles::isMissing(const std::string& name) { return !contents.contains(name); }

std::unique_ptr<FileReader> MemoryFiles::openForReading(const std::string& name) {
  const auto found = contents.find(name);
  if (found == contents.end()) {
    throw FileFailure{FileFailure::Kind::FileMissing, name,
                      std::make_error_code(std::errc::no_such_file_or_directory).message()};
  }
  return std::make_unique<MemoryReader>(found->second);
}

std::unique_ptr<FileWriter> MemoryFiles::openForReplacing(const std::string& name) {
  return std::make_unique<MemoryWriter>(contents, name);
}

}  // namespace tmz
