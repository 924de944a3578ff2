// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the script the command line names.
#include <cstddef>
#include <string>

namespace tmz {

// No script is this long: a longer file (or an endless one) is refused
// before it fills the memory.
inline constexpr std::size_t kLongestScript = 8 * 1024 * 1024;

// The text of the script at `path`, or of standard input for "-". Throws
// ScriptError saying why it cannot be read: a folder, no access, a read
// that failed, more than kLongestScript bytes.
std::string readScriptText(const std::string& path);

}  // namespace tmz
