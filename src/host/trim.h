// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a line without the blanks around it, as scripts and
// recordings read their words.
#include <cctype>
#include <string_view>

namespace tmz {

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace tmz
