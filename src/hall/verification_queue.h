// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pool of workers, each with its own verifier process, and a bounded
// queue of replays waiting for one. What the queue cannot take is refused
// at once, so a flood of submissions waits no longer than the queue holds.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hall/verifier_process.h"

namespace tmz {

class VerificationQueue {
 public:
  using Job = std::function<void(VerifierProcess&)>;
  using MakeVerifier = std::function<std::unique_ptr<VerifierProcess>()>;

  VerificationQueue(int workers, std::size_t waiting, const MakeVerifier& make);
  // Finishes the jobs taken, then stops the workers and their verifiers.
  ~VerificationQueue();
  // The same, at once: every job, and all it holds, is gone on return.
  void finish();
  VerificationQueue(const VerificationQueue&) = delete;
  VerificationQueue& operator=(const VerificationQueue&) = delete;

  // Queues `job`; false when the queue is full.
  bool submit(Job job);

 private:
  void work(VerifierProcess& verifier);

  std::size_t waiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool ending_ = false;
  std::vector<std::unique_ptr<VerifierProcess>> verifiers_;
  std::vector<std::thread> workers_;
};

}  // namespace tmz
