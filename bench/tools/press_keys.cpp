// SPDX-License-Identifier: GPL-3.0-or-later
// Presses keys through the X server's XTEST extension, as a player's
// keyboard would, and prints the steady-clock time of each press in
// nanoseconds. The lines of standard input name what to do:
//
//   KEY          press and release a key (an X keysym name: Down, plus, Return)
//   wait MS      sleep MS milliseconds
//   rest A B     sleep a random time from A to B milliseconds
//
//   press_keys SEED < steps
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

using FakeKeyEvent = int (*)(Display*, unsigned int, Bool, unsigned long);

long long steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  std::mt19937 random(argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 1u);
  Display* display = XOpenDisplay(nullptr);
  void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
  auto fakeKey = xtest != nullptr ? reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
  if (display == nullptr || fakeKey == nullptr) {
    std::fprintf(stderr, "press_keys: no X display or no XTEST\n");
    return 1;
  }
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string what;
    if (!(words >> what)) continue;
    if (what == "wait" || what == "rest") {
      int a = 0, b = 0;
      words >> a;
      b = a;
      if (what == "rest") words >> b;
      std::uniform_int_distribution<int> ms(a, b);
      std::this_thread::sleep_for(std::chrono::microseconds(1000 * ms(random)));
      continue;
    }
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(what.c_str()));
    if (code == 0) {
      std::fprintf(stderr, "press_keys: no key %s\n", what.c_str());
      return 1;
    }
    const long long at = steadyNanoseconds();
    fakeKey(display, code, True, 0);
    fakeKey(display, code, False, 0);
    XFlush(display);
    std::printf("%lld %s\n", at, what.c_str());
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
