// SPDX-License-Identifier: GPL-3.0-or-later
// The text forms of numbers, for the screen and for files.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "presentation/run_time_error.h"
#include "presentation/text_files.h"

namespace tmz {

std::string numberText(int value) { return (value < 0 ? "" : " ") + std::to_string(value); }

std::string numberText(float value) {
  if (value == 0.0f) return " 0";
  // The game's arithmetic never makes these; a single that overflowed is an
  // overflow.
  if (!std::isfinite(value)) raiseError(ErrorCode::Overflow);
  std::string text = value < 0 ? "-" : " ";

  // The exact value to 16 significant digits: d.ddddddddddddddde±xx.
  char exact[32];
  const std::to_chars_result written = std::to_chars(exact, exact + sizeof exact, std::fabs(static_cast<double>(value)),
                                                     std::chars_format::scientific, 15);
  long digits = 0;
  for (int i = 0; i < 8; ++i) {
    if (i == 1) continue;  // the point
    digits = digits * 10 + (exact[i] - '0');
  }
  int power = 0;
  std::from_chars(exact + 19, written.ptr, power);
  int exponent = (exact[18] == '-' ? -power : power) - 6;  // digits x 10^exponent
  // Seven digits, halves up by the eighth alone.
  if (exact[8] >= '5') ++digits;
  if (digits == 10000000) {
    digits = 1000000;
    ++exponent;
  }
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  const std::string d = std::to_string(digits);
  const int n = static_cast<int>(d.size());

  if (std::abs(exponent) > 7 || exponent + n > 7) {
    text += d[0];
    if (n > 1) text += "." + d.substr(1);
    const int shown = exponent + n - 1;
    const std::string shownDigits = std::to_string(std::abs(shown));
    return text + (shown < 0 ? "E-" : "E+") + (shownDigits.size() < 2 ? "0" : "") + shownDigits;
  }
  if (exponent >= 0) return text + d + std::string(static_cast<std::size_t>(exponent), '0');
  if (exponent + n <= 0) return text + "." + std::string(static_cast<std::size_t>(-(exponent + n)), '0') + d;
  const auto whole = static_cast<std::size_t>(exponent + n);
  return text + d.substr(0, whole) + "." + d.substr(whole);
}

}  // namespace tmz
