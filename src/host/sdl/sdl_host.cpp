// Placeholder until the SDL host is written: says so and fails.
#include "host/sdl/sdl_host.h"

#include <iostream>

namespace tmz {

int runWithSdlHost(SdlHostOptions, const std::function<int(Host&)>&) {
  std::cerr << "tamazkaze: the window is not built yet; use --headless\n";
  return 1;
}

}  // namespace tmz
