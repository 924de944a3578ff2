// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversions of the game's singles: to an integer by the nearest value,
// halves to the even one.
#include <cmath>

namespace tmz {

inline int nearestInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace tmz
