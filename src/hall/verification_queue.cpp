// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/verification_queue.h"

namespace tmz {

// Runs jobs on a fixed set of threads, each with one verifier for its whole life. submit() and the
// workers share the queue and the ending flag under one mutex. The verifiers are all made before
// the first thread starts, because the threads refer to elements that a growing vector would move.
VerificationQueue::VerificationQueue(int workers, std::size_t waiting, const MakeVerifier& make) : waiting_(waiting) {
  for (int i = 0; i < workers; ++i) verifiers_.push_back(make());
  for (auto& v : verifiers_) workers_.emplace_back([this, &v] { work(*v); });
}

VerificationQueue::~VerificationQueue() { finish(); }

void VerificationQueue::finish() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : workers_) {
    if (t.joinable()) t.join();
  }
}

bool VerificationQueue::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (ending_ || jobs_.size() >= waiting_) return false;
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

void VerificationQueue::work(VerifierProcess& verifier) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
      // Ending alone does not stop a worker; it leaves once the queue is empty.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job(verifier);
  }
}

}  // namespace tmz
