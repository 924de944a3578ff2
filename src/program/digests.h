// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 digests in lower-case hex: of bytes, and of a picture as a screen
// dump holds it, so `sha256sum` of a dump gives the same text.
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/host.h"

namespace tmz {

// The digest of the parts one after another.
std::string sha256Hex(std::initializer_list<std::string_view> parts);

// The digest of the 64000 palette indices followed by the 768-byte palette.
std::string screenDigest(const Picture& picture);

}  // namespace tmz
