// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/item_number.h"

namespace tmz {

void ItemNumber::digit(int d, bool whole) {
  anyDigit_ = true;
  if (kept_ == 0 && d == 0) {
    // A leading zero: after the point it moves the first significant digit.
    if (!whole) --point_;
    return;
  }
  if (kept_ < kKeptDigits) {
    digits_[static_cast<std::size_t>(kept_++)] = static_cast<std::uint8_t>(d);
  } else {
    droppedNonZero_ = droppedNonZero_ || d != 0;
  }
  if (whole) ++point_;
}

std::int64_t ItemNumber::rounded() const {
  if (kept_ == 0) return 0;
  const std::int64_t places = point_ + (exponentRead_ ? (exponentNegative_ ? -exponent_ : exponent_) : 0);
  // Whole digits past the kept ones: far beyond any whole number read.
  if (places >= 19) return negative_ ? -kBeyond : kBeyond;
  if (places < 0) return 0;  // below 0.1
  const auto wholeDigits = static_cast<int>(places);
  std::int64_t whole = 0;
  for (int i = 0; i < wholeDigits; ++i) whole = whole * 10 + (i < kept_ ? digits_[static_cast<std::size_t>(i)] : 0);
  // The fraction against one half: its first digit, and whether any digit
  // after it is not zero.
  const int first = wholeDigits < kept_ ? digits_[static_cast<std::size_t>(wholeDigits)] : 0;
  bool rest = droppedNonZero_;
  for (int i = wholeDigits + 1; i < kept_ && !rest; ++i) rest = digits_[static_cast<std::size_t>(i)] != 0;
  if (first > 5 || (first == 5 && (rest || whole % 2 == 1))) ++whole;
  if (whole >= kBeyond) whole = kBeyond;
  return negative_ ? -whole : whole;
}

}  // namespace tmz
