// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thread's sleep until a moment or a wake from another thread, in one
// system call: a futex word counted up by every wake. A condition variable
// costs two calls each time its timed wait ends (the wait, then waking the
// mutex it takes back as if contended); a game waking 70 times a second
// pays that at every frame.
//
// Use: read `seen()` while holding the lock that guards what the sleeper
// waits for, check it, release the lock, then `sleepUntil(seen, t)`. A
// waker changes that state under the lock and calls `wake()` after: either
// the sleeper sees the change, or the count moved and its sleep ends at
// once.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace tmz {

class ThreadWake {
 public:
  std::uint32_t seen() const { return count_.load(std::memory_order_acquire); }
  // Sleeps until `at` (steady clock), a wake since `seen` was read, or a
  // signal; the caller checks again which.
  void sleepUntil(std::uint32_t seen, std::chrono::steady_clock::time_point at);
  void wake();

 private:
  std::atomic<std::uint32_t> count_{0};
};

}  // namespace tmz
