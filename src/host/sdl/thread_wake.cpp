// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/thread_wake.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace tmz {

// Parks one thread on a futex over the shared wake counter, so the counter must be exactly the
// 32-bit word the kernel compares.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

void ThreadWake::sleepUntil(std::uint32_t seen, std::chrono::steady_clock::time_point at) {
  // The steady clock is CLOCK_MONOTONIC, the clock of a futex's absolute
  // timeout.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
  // A moment at or before the clock's zero has passed, and the kernel refuses negative times.
  if (ns <= 0) return;
  const timespec until{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&count_), FUTEX_WAIT_BITSET_PRIVATE, seen, &until, nullptr,
          FUTEX_BITSET_MATCH_ANY);
}

void ThreadWake::wake() {
  // Counted before the system call, so a sleeper about to block finds the count changed and
  // returns.
  count_.fetch_add(1, std::memory_order_acq_rel);
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&count_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace tmz
