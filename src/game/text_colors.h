// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of the game's text: ordinary text, and the highlighted menu
// line or a screen's title.
namespace tmz {

inline constexpr int kTextColor = 52;
inline constexpr int kHighlightColor = 39;

}  // namespace tmz
