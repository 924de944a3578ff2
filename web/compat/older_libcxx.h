// SPDX-License-Identifier: GPL-3.0-or-later
// What the C++ library of Debian's emscripten (libc++ 13) lacks and the game
// uses: std::bit_cast, and std::to_chars and std::from_chars for doubles
// and floats.
// The web build includes this first in every file. The doubles go through
// the C library, whose numbers are exact and the same in every locale.
#pragma once
#include <version>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* form = format == chars_format::scientific ? "%.*e" : format == chars_format::fixed ? "%.*f" : "%.*g";
  char text[512];
  const int length = std::snprintf(text, sizeof text, form, precision, value);
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = read;
  return {stop, errc{}};
}

// The shortest fixed text that reads back as the same float: the fewest
// decimals that do. (Past 2^24 the digits are the float's exact value,
// where the standard one would give zeros instead; no number of the game's
// comes near.)
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
  if (format != chars_format::fixed) return to_chars(first, last, static_cast<double>(value), format, 9);
  char text[512];
  int length = 0;
  for (int precision = 0; precision <= 60; ++precision) {
    length = std::snprintf(text, sizeof text, "%.*f", precision, static_cast<double>(value));
    if (length < 0) return {last, errc::value_too_large};
    if (std::strtof(text, nullptr) == value) break;
  }
  if (length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  const float read = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = read;
  return {stop, errc{}};
}

}  // namespace std
#endif
