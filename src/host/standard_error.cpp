// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/standard_error.h"

#include <cstdio>
#include <iostream>

namespace tmz {
namespace {

// The length of the UTF-8 character at the start of `text` that is no
// control character, or 0.
std::size_t characterLength(std::string_view text) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(0);
  std::size_t n = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  if (text.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
  }
  // No overlong or surrogate forms, nothing past U+10FFFF, no C1 control.
  if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) >= 0xA0) || (lead == 0xF0 && b(1) < 0x90) ||
      (lead == 0xF4 && b(1) >= 0x90) || (lead == 0xC2 && b(1) < 0xA0)) {
    return 0;
  }
  return n;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    std::size_t n = 1;
    if ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t') {
      out += static_cast<char>(c);
    } else if (c >= 0x80 && (n = characterLength(text)) > 0) {
      out.append(text.substr(0, n));
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
      n = 1;
    }
    text.remove_prefix(n);
  }
  return out;
}

void writeStandardErrorLine(std::string_view line) { std::cerr << "tamazkaze: " << printable(line) << "\n"; }

}  // namespace tmz
