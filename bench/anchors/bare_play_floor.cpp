// SPDX-License-Identifier: GPL-3.0-or-later
// The floor under the window's play at speed 8 with sound: only the
// wake-ups such play cannot do without, and no game. One thread wakes at
// every 1/70 s frame, on absolute deadlines, and sends a 40-byte request
// to another process, which wakes to read it (the X server's part of a
// present). An audio thread wakes for every buffer of SAMPLES (256, the
// window's) at 48 kHz, as a sound device's does, and fills it; 0: no sound.
// Prints the processor time of both processes together, in seconds, when
// it ends.
//
//   bare_play_floor SECONDS [SAMPLES]
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

double seconds(const rusage& use) {
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

void advance(timespec& t, long nanoseconds) {
  t.tv_nsec += nanoseconds;
  while (t.tv_nsec >= 1'000'000'000L) {
    t.tv_nsec -= 1'000'000'000L;
    ++t.tv_sec;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long duration = argc > 1 ? std::atol(argv[1]) : 10;
  const long samples = argc > 2 ? std::atol(argv[2]) : 256;
  if (samples < 0 || samples > 4096) return 2;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 1;
  const pid_t reader = fork();
  if (reader == 0) {
    close(ends[0]);
    char request[4096];
    while (read(ends[1], request, sizeof request) > 0) {
    }
    _exit(0);
  }
  close(ends[1]);

  std::atomic<bool> done{false};
  std::thread audio([&] {
    if (samples == 0) return;
    short buffer[4096];
    const timespec period{0, samples * 1'000'000'000L / 48000};
    while (!done.load(std::memory_order_relaxed)) {
      nanosleep(&period, nullptr);
      std::memset(buffer, 0, static_cast<std::size_t>(samples) * sizeof buffer[0]);
      asm volatile("" : : "r"(buffer) : "memory");
    }
  });

  constexpr long kFrame = 1'000'000'000L / 70;
  const char request[40] = {};
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  for (long i = 0; i < duration * 70; ++i) {
    advance(t, kFrame);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
    if (write(ends[0], request, sizeof request) != sizeof request) return 1;
  }
  done = true;
  audio.join();
  close(ends[0]);
  int status = 0;
  rusage readerUse{};
  wait4(reader, &status, 0, &readerUse);
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  std::printf("%.6f\n", seconds(use) + seconds(readerUse));
  return 0;
}
