// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The title logo: nine turtle-graphics glyphs spelling TAMAZKAZE.
#include <string>

namespace tmz {

// The nine glyph texts joined in order, drawn with one drawCommands call.
std::string titleLogoCommands();

}  // namespace tmz
