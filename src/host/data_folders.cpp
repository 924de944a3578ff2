#include "host/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef TMZ_INSTALLED_DATA_FROM_PROGRAM
#define TMZ_INSTALLED_DATA_FROM_PROGRAM "../share/tamazkaze"
#endif

namespace tmz {

const char* const kInstalledDataFromProgram = TMZ_INSTALLED_DATA_FROM_PROGRAM;

namespace {

constexpr const char* kGameName = "tamazkaze";

// The XDG rules ignore relative and empty paths.
std::optional<std::filesystem::path> absoluteFolder(const std::optional<std::string>& value) {
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> accountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr)
    return std::nullopt;
  return std::string(found->pw_dir);
}

}  // namespace

DataFolders findDataFolders(const DataEnvironment& environment) {
  DataFolders folders;
  folders.programFolder = environment.program.parent_path();
  if (!folders.programFolder.empty()) {
    folders.installedFolder = (folders.programFolder / environment.installedDataFromProgram).lexically_normal();
  }
  if (const auto xdg = absoluteFolder(environment.xdgDataHome)) {
    folders.playerFolder = (*xdg / kGameName).lexically_normal();
  } else if (const auto home = absoluteFolder(environment.home)) {
    folders.playerFolder = (*home / ".local" / "share" / kGameName).lexically_normal();
  }
  return folders;
}

DataEnvironment currentDataEnvironment(const char* argv0) {
  DataEnvironment environment;
  std::error_code ec;
  environment.program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr && std::string_view(argv0).find('/') != std::string_view::npos) {
    environment.program = std::filesystem::absolute(argv0, ec).lexically_normal();
  }
  environment.xdgDataHome = environmentValue("XDG_DATA_HOME");
  environment.home = environmentValue("HOME");
  if (!environment.home || environment.home->empty()) environment.home = accountHome();
  return environment;
}

}  // namespace tmz
