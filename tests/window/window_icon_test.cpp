// SPDX-License-Identifier: GPL-3.0-or-later
// The window carries the icon it is given, as the desktop reads it from
// the X server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "host/memory_files.h"
#include "host/sdl/sdl_host.h"

namespace tmz {
namespace {

// The window's icon property: width, height, then each pixel as
// 0xAARRGGBB.
std::string iconProperty() {
  std::string out;
  if (FILE* p = popen("xprop -name TAMAZKAZE -notype 32x ' $0+' _NET_WM_ICON 2>/dev/null", "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
  }
  return out;
}

TEST(WindowIcon, TheDesktopGetsThePixelsOfTheIcon) {
  MemoryFiles files;
  SdlHostOptions options;
  options.mute = true;
  options.files = &files;
  // Red, green, blue and a see-through white, row by row.
  options.icon = {2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0}};
  std::string icon;
  runWithSdlHost(std::move(options), [&](Host&) {
    for (int i = 0; i < 300 && icon.find("0x2, 0x2") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      icon = iconProperty();
    }
    return 0;
  });
  EXPECT_NE(icon.find("0x2, 0x2, 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff"), std::string::npos) << icon;
}

}  // namespace
}  // namespace tmz
