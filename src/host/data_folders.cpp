// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef TMZ_INSTALLED_DATA_FROM_PROGRAM
#define TMZ_INSTALLED_DATA_FROM_PROGRAM "../share/tamazkaze"
#endif

namespace tmz {

// Read against the program's folder by findDataFolders, not against the working directory.
const char* const kInstalledDataFromProgram = TMZ_INSTALLED_DATA_FROM_PROGRAM;

namespace {

constexpr const char* kGameName = "tamazkaze";

// The XDG rules ignore relative and empty paths.
std::optional<std::filesystem::path> absoluteFolder(const std::optional<std::string>& value) {
  // A relative value such as "data/x" is treated as if it were unset, so callers fall through to
  // their next choice. The empty check has to come before front(), which is undefined on an empty
  // string.
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

// The value is copied because a later change of the environment may overwrite what getenv points
// to. A variable set to nothing gives an empty string, not nullopt.
std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> accountHome() {
  // sysconf gives -1 when the system names no limit, hence the fallback size.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user with no account entry is reported as success with `found` null, so both are tested. The
  // strings of `entry` lie in `buffer`, so the folder is copied before returning.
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
    // With the program /opt/g/bin/play and "../share/tamazkaze" this gives /opt/g/share/tamazkaze.
    // The ".." is folded in the text alone, so symbolic links are not followed. Without a program
    // folder the result stays empty rather than becoming a relative path.
    folders.installedFolder = (folders.programFolder / environment.installedDataFromProgram).lexically_normal();
  }
  if (const auto xdg = absoluteFolder(environment.xdgDataHome)) {
    folders.playerFolder = (*xdg / kGameName).lexically_normal();
  } else if (const auto home = absoluteFolder(environment.home)) {
    folders.playerFolder = (*home / ".local" / "share" / kGameName).lexically_normal();
  }
  return folders;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The value after "=", quoted or bare; none when a quote is not closed.
std::optional<std::string> shellValue(std::string_view rest) {
  std::string value;
  if (rest.empty() || rest.front() != '"') {
    // A bare value ends at the first blank or "#": `$HOME/Pics # mine` gives `$HOME/Pics`.
    // Backslashes are kept as they are here.
    for (const char c : rest) {
      if (isBlank(c) || c == '#') break;
      value += c;
    }
    return value;
  }
  for (std::size_t i = 1; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') return value;
    // A backslash is dropped only before one of these four characters: "a\$b" gives a$b, while
    // "a\b" keeps its backslash. Stepping over the escaped character keeps an escaped quote from
    // ending the value.
    if (c == '\\' && i + 1 < rest.size() && std::string_view("\"\\$`").find(rest[i + 1]) != std::string_view::npos) {
      value += rest[++i];
    } else {
      value += c;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> userDirsFolder(std::string_view text, std::string_view key,
                                                    const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline leaves `text` empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    // The prefix test above also lets longer names through, such as XDG_PICTURES_DIR_OLD;
    // requiring "=" next drops them.
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    const std::optional<std::string> value = shellValue(line);
    // A line that cannot be used is skipped, so an earlier good assignment still stands.
    if (!value) continue;
    std::filesystem::path folder;
    if (value->starts_with("$HOME") && (value->size() == 5 || (*value)[5] == '/')) {
      if (home.empty() || !home.is_absolute()) continue;
      // "$HOME/Pics" leaves "Pics" to join; the slash is skipped because joining an absolute path
      // would replace `home`. For a plain "$HOME" the start is held to 5, since substr throws past
      // the end.
      folder = home / std::string_view(*value).substr(std::min<std::size_t>(6, value->size()));
    } else if (value->starts_with('/')) {
      folder = *value;
    } else {
      continue;
    }
    folder = folder.lexically_normal();
    // "/a/b/" becomes "/a/b", so that the comparison with the home folder below does not fail over
    // a trailing slash.
    if (folder.has_filename() == false && folder != folder.root_path()) folder = folder.parent_path();
    // The last assignment holds, as when the shell reads the file.
    found = folder;
  }
  // Tested only on the last assignment: when that is the home folder, an earlier one does not come
  // back.
  if (found && !home.empty() && *found == (home / "").lexically_normal().parent_path()) return std::nullopt;
  return found;
}

std::filesystem::path picturesFolder(const std::optional<std::string>& picturesVariable,
                                     const std::optional<std::string>& configHome,
                                     const std::optional<std::string>& home) {
  if (const auto given = absoluteFolder(picturesVariable)) return given->lexically_normal();
  // May be none while `configHome` is usable; then lines with $HOME are skipped and absolute ones
  // still count.
  const auto homeFolder = absoluteFolder(home);
  std::filesystem::path config;
  if (const auto xdg = absoluteFolder(configHome)) {
    config = *xdg;
  } else if (homeFolder) {
    config = *homeFolder / ".config";
  } else {
    return {};
  }
  std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  return userDirsFolder(text, "XDG_PICTURES_DIR", homeFolder.value_or(std::filesystem::path()))
      .value_or(std::filesystem::path());
}

DataEnvironment currentDataEnvironment(const char* argv0) {
  DataEnvironment environment;
  std::error_code ec;
  environment.program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A name without a slash was found through PATH, and making it absolute would point into the
  // working directory. The program then stays empty, and findDataFolders leaves its folder empty
  // too.
  if (ec && argv0 != nullptr && std::string_view(argv0).find('/') != std::string_view::npos) {
    environment.program = std::filesystem::absolute(argv0, ec).lexically_normal();
  }
  environment.xdgDataHome = environmentValue("XDG_DATA_HOME");
  environment.home = environmentValue("HOME");
  if (!environment.home || environment.home->empty()) environment.home = accountHome();
  return environment;
}

}  // namespace tmz
