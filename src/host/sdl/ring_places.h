// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each rectangle goes in a ring of memory shared with a reader that
// reads it later (the X server): the ring is used in two halves, one after
// the other. A place never straddles the halves, and when a rectangle does
// not fit in what is left of one, the other is entered: the writer then
// marks where reading of the half it left ends (a request the reader
// answers) and waits until the reader has read the half it enters.
#include <algorithm>
#include <cstddef>
#include <optional>

namespace tmz {

class RingPlaces {
 public:
  explicit RingPlaces(std::size_t ringBytes) : half_(ringBytes / 2) {}

  struct Place {
    std::size_t offset = 0;  // from the ring's start
    bool crossed = false;    // the half `left` was left for the other one
    unsigned left = 0;
  };

  // The place of `bytes` (at most half the ring, else none), on a 64-byte
  // boundary of its own.
  std::optional<Place> take(std::size_t bytes) {
    if (bytes > half_) return std::nullopt;
    Place p;
    if (at_ + bytes > half_) {
      p.crossed = true;
      p.left = inHalf_;
      inHalf_ ^= 1U;
      at_ = 0;
    }
    p.offset = inHalf_ * half_ + at_;
    at_ = std::min(half_, at_ + ((bytes + 63) & ~std::size_t{63}));
    return p;
  }

 private:
  std::size_t half_;
  unsigned inHalf_ = 0;
  std::size_t at_ = 0;  // the next place in the half
};

}  // namespace tmz
