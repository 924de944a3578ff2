// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number an item of a text file holds, read in one pass.
#include <array>
#include <cstdint>

namespace tmz {

// The number at the start of an item, read character by character in a
// fixed room however long the item is: after blanks, tabs and LFs, a sign,
// digits with a point and an exponent of E or D (only when digits follow
// it); whatever comes after is ignored. It keeps the first significant
// digits, as many as can still change a whole number the reader can give,
// and only notes whether any later digit is not zero.
class ItemNumber {
 public:
  // Magnitudes of 10^18 and more all read as this one.
  static constexpr std::int64_t kBeyond = 1'000'000'000'000'000'000;

  void clear() { *this = ItemNumber{}; }
  void feed(char c);
  // Whether the number has ended: no further character changes it.
  bool complete() const { return phase_ == Phase::Done; }
  // The value rounded to the nearest whole number, halves to the even one,
  // decided on the digits themselves; -kBeyond or kBeyond when it is that
  // large or larger.
  std::int64_t rounded() const;

 private:
  static constexpr int kKeptDigits = 20;
  enum class Phase : std::uint8_t { Lead, Whole, Fraction, ExponentMark, ExponentSign, ExponentDigits, Done };

  void digit(int d, bool whole);

  Phase phase_ = Phase::Lead;
  bool negative_ = false;
  bool anyDigit_ = false;
  bool exponentNegative_ = false;
  bool exponentRead_ = false;    // digits followed the E or D
  bool droppedNonZero_ = false;  // a significant digit past the kept ones is not 0
  int kept_ = 0;
  // The value is 0.d1 d2 d3 ... x 10^(point_ + exponent_).
  std::int64_t point_ = 0;
  std::int64_t exponent_ = 0;
  std::array<std::uint8_t, kKeptDigits> digits_{};
};

inline void ItemNumber::feed(char c) {
  const bool isDigit = c >= '0' && c <= '9';
  switch (phase_) {
    case Phase::Whole:
      if (isDigit) return digit(c - '0', true);
      break;
    case Phase::Lead:
      if (c == ' ' || c == '\t' || c == '\n') return;
      phase_ = Phase::Whole;
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        return;
      }
      if (isDigit) return digit(c - '0', true);
      break;
    case Phase::Fraction:
      if (isDigit) return digit(c - '0', false);
      break;
    case Phase::ExponentMark:
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        phase_ = Phase::ExponentSign;
        return;
      }
      [[fallthrough]];
    case Phase::ExponentSign:
    case Phase::ExponentDigits:
      if (isDigit) {
        // Past any length a file can give the digits either way.
        if (exponent_ < 1'000'000'000'000) exponent_ = exponent_ * 10 + (c - '0');
        exponentRead_ = true;
        phase_ = Phase::ExponentDigits;
        return;
      }
      phase_ = Phase::Done;
      return;
    case Phase::Done: return;
  }
  // Whole or Fraction: a point, an exponent or the end of the number.
  if (c == '.' && phase_ == Phase::Whole) {
    phase_ = Phase::Fraction;
  } else if (anyDigit_ && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    phase_ = Phase::ExponentMark;
  } else {
    phase_ = Phase::Done;
  }
}

}  // namespace tmz
