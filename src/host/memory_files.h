// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files held in memory by name, touching no disk: for a replayed game,
// which must leave the player's own files alone, and for tests.
#include <map>
#include <string>
#include <utility>

#include "host/files.h"

namespace tmz {

class MemoryFiles final : public Files {
 public:
  MemoryFiles() = default;
  explicit MemoryFiles(std::map<std::string, std::string> files) : contents(std::move(files)) {}

  bool isMissing(const std::string& name) override;
  std::unique_ptr<FileReader> openForReading(const std::string& name) override;
  std::unique_ptr<FileWriter> openForReplacing(const std::string& name) override;

  // Every file's bytes by name; a commit replaces a file's entry whole.
  std::map<std::string, std::string> contents;
};

}  // namespace tmz
