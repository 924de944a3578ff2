#pragma once
// Conversions of the game's singles: to an integer by the nearest value,
// halves to the even one.
#include <cmath>
#include <cstdint>

namespace tmz {

inline int nearestInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline std::int16_t nearestInt16(float v) { return static_cast<std::int16_t>(std::nearbyint(v)); }

}  // namespace tmz
