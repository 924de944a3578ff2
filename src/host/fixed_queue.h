// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A first-in, first-out queue of at most N elements in fixed storage, so
// that pushing and popping never allocate (an audio callback may use it).
#include <array>
#include <cstddef>

namespace tmz {

template <typename T, std::size_t N>
class FixedQueue {
 public:
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == N; }
  std::size_t size() const { return size_; }

  const T& front() const { return items_[first_]; }
  const T& back() const { return items_[(first_ + size_ - 1) % N]; }

  // Returns false, and leaves the queue as it was, when it is full.
  bool push_back(const T& item) {
    if (full()) return false;
    items_[(first_ + size_) % N] = item;
    ++size_;
    return true;
  }
  void pop_front() {
    first_ = (first_ + 1) % N;
    --size_;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }

 private:
  std::array<T, N> items_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace tmz
