// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and loading the window module.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "host/exit_status.h"
#include "program/window_run.h"

namespace tmz {
namespace {

namespace fs = std::filesystem;

// The module beside the program (a build's game folder), else in the
// installed module folder found from the program's folder, so a moved
// install still works. Always a full path: the loader's search path plays
// no part.
fs::path windowModulePath() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path folder = program.parent_path();
  if (fs::path beside = folder / TMZ_WINDOW_MODULE; fs::exists(beside, ec)) return beside;
  return (folder / TMZ_INSTALLED_MODULES_FROM_PROGRAM / TMZ_WINDOW_MODULE).lexically_normal();
}

int noWindow(const std::string& reason) {
  std::cerr << "tamazkaze: cannot open a window (" << reason << "); use --headless to run without one.\n";
  return exit_status::kNoWindow;
}

}  // namespace

WindowModule::WindowModule() {
  const fs::path module = windowModulePath();
  if (module.empty()) {
    error_ = "the program's own folder is not known";
    return;
  }
  // Each library binds its symbols as it was built to: the module (linked
  // with -z now) at once, SDL's own libraries as in any program that links
  // them, not all of theirs up front.
  void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    error_ = error != nullptr ? error : module.string();
    return;
  }
  video_ = reinterpret_cast<VideoEntry>(dlsym(handle, kVideoEntry));
  entry_ = reinterpret_cast<WindowEntry>(dlsym(handle, kWindowEntry));
  if (entry_ == nullptr) error_ = module.string() + " has no " + kWindowEntry;
}

void WindowModule::startVideo() const {
  if (video_ != nullptr && entry_ != nullptr) video_();
}

WindowEntry WindowModule::entry(std::string& error) const {
  error = error_;
  return entry_;
}

int runInWindow(WindowRun& run, const WindowModule& module) {
  std::string error;
  const WindowEntry entry = module.entry(error);
  if (entry == nullptr) return noWindow(error);
  return entry(&run);
}

}  // namespace tmz
