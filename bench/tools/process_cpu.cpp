// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the processor time, in seconds, that each given process has used
// so far: all its threads, the ended ones too. Reading the threads one by
// one misses every thread that ends between two readings, such as an
// audio thread whose device closed.
//
//   process_cpu PID...
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(static_cast<pid_t>(std::atol(argv[i])), &clock) != 0 || clock_gettime(clock, &used) != 0) {
      std::fprintf(stderr, "process_cpu: no process %s\n", argv[i]);
      return 1;
    }
    std::printf("%.9f\n", static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9);
  }
  return 0;
}
