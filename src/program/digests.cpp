// SPDX-License-Identifier: GPL-3.0-or-later
// Digests by Nettle's SHA-256.
#include "program/digests.h"

#include <nettle/sha2.h>

#include <array>

namespace tmz {

// Feeds byte ranges in order into one SHA-256 state and writes the result as hex, high half of
// each byte first. Cuts between parts leave no trace: "ab", "c" hashes like "abc". A picture goes
// through the same path, pixels before palette.
std::string sha256Hex(std::initializer_list<std::string_view> parts) {
  sha256_ctx context;
  sha256_init(&context);
  for (std::string_view part : parts) {
    sha256_update(&context, part.size(), reinterpret_cast<const std::uint8_t*>(part.data()));
  }
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

std::string screenDigest(const Picture& picture) {
  auto bytes = [](const auto& array) {
    // size() counts elements, which equals the bytes only while elements are one byte wide.
    return std::string_view(reinterpret_cast<const char*>(array.data()), array.size());
  };
  return sha256Hex({bytes(picture.pixels), bytes(picture.palette)});
}

}  // namespace tmz
