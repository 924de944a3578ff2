// SPDX-License-Identifier: GPL-3.0-or-later
// The anchor for a whole headless process: a bare C++ program that starts,
// writes one line and ends, so a run's cost can be read against what any
// process of this machine pays to exist.
#include <cstdio>

int main() {
  std::puts("started");
  return 0;
}
