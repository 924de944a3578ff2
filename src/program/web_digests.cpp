// SPDX-License-Identifier: GPL-3.0-or-later
// Digests in the page: SHA-256 by the browser's own Web Crypto, which the
// page waits for (web/page_library.js). It stands in for digests.cpp, which
// uses Nettle.
#include <array>
#include <string>

#include "program/digests.h"

extern "C" {
// Writes the 64 hex digits of the SHA-256 of `size` bytes, and a NUL.
void tmz_page_sha256(const char* bytes, int size, char* hex);
}

namespace tmz {

std::string sha256Hex(std::initializer_list<std::string_view> parts) {
  std::string bytes;
  for (std::string_view part : parts) bytes.append(part);
  std::array<char, 65> hex{};
  tmz_page_sha256(bytes.data(), static_cast<int>(bytes.size()), hex.data());
  return std::string(hex.data());
}

std::string screenDigest(const Picture& picture) {
  auto bytes = [](const auto& array) {
    return std::string_view(reinterpret_cast<const char*>(array.data()), array.size());
  };
  return sha256Hex({bytes(picture.pixels), bytes(picture.palette)});
}

}  // namespace tmz
