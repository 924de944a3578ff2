// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work done beside the caller's own: on a thread of its own, or by the
// caller itself when it asks for the result before that thread has taken
// the work up, so the caller never waits for a thread that has yet to run
// (on a busy machine a new thread may wait a while for a processor).
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace tmz {

template <typename T>
class SideWork {
 public:
  explicit SideWork(std::function<T()> work) : work_(std::move(work)) {
    try {
      thread_ = std::thread([this] {
        if (take()) runAndKeep();
      });
    } catch (const std::system_error&) {
      // No thread to spare: result() does the work.
    }
  }
  ~SideWork() {
    if (thread_.joinable()) thread_.join();
  }
  SideWork(const SideWork&) = delete;
  SideWork& operator=(const SideWork&) = delete;

  // The work's result, once it is done (its exception, if it threw). Once.
  T result() {
    if (take()) runAndKeep();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    if (failure_) std::rethrow_exception(failure_);
    return std::move(*value_);
  }

 private:
  bool take() {
    const std::lock_guard lock(mutex_);
    return !std::exchange(taken_, true);
  }
  void runAndKeep() {
    std::optional<T> value;
    std::exception_ptr failure;
    try {
      value.emplace(work_());
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      value_ = std::move(value);
      failure_ = failure;
      finished_ = true;
    }
    done_.notify_all();
  }

  std::function<T()> work_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool taken_ = false;          // guarded by mutex_
  bool finished_ = false;       // guarded by mutex_
  std::optional<T> value_;      // guarded by mutex_
  std::exception_ptr failure_;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace tmz
