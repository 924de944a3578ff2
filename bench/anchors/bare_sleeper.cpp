// SPDX-License-Identifier: GPL-3.0-or-later
// The anchor for CPU share: a bare native loop that sleeps to the next
// 1/70 s with clock_nanosleep on absolute deadlines, as a game paced by a
// 70 Hz display at rest would, and does nothing else. Prints the processor
// time it used, in seconds, when it ends.
//
//   bare_sleeper SECONDS
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::atol(argv[1]) : 10;
  constexpr long kPeriod = 1'000'000'000L / 70;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  for (long i = 0; i < seconds * 70; ++i) {
    t.tv_nsec += kPeriod;
    if (t.tv_nsec >= 1'000'000'000L) {
      t.tv_nsec -= 1'000'000'000L;
      ++t.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
  }
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  const double cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                     static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  std::printf("%.6f\n", cpu);
  return 0;
}
