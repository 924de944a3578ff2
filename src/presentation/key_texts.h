// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key texts readKey gives for the keys the game answers to: one
// character, or NUL and the scan code for an extended key.
#include <string>

namespace tmz::keys {

inline const std::string kUp{'\0', 72};
inline const std::string kRight{'\0', 77};
inline const std::string kDown{'\0', 80};
inline const std::string kLeft{'\0', 75};
inline const std::string kEnter{13};
inline const std::string kEsc{27};
inline const std::string kBackspace{8};
inline const std::string kPlus{'+'};
inline const std::string kMinus{'-'};

}  // namespace tmz::keys
