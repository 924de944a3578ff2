#pragma once
// Reading numbers from a text file: items, and the number an item holds.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/text_files.h"

namespace tmz {

// The longest item the reader holds; a longer one raises "Overflow".
inline constexpr std::size_t kLongestItem = 4096;

// The next item: blanks skipped, then the characters up to a comma, blank
// or CR, with the separators after it used up. nullopt when the end of the
// bytes comes before anything but blanks.
std::optional<std::string> readItem(InputBytes& bytes);
// The same into `item`, whose room is kept from item to item; false at the
// end of the bytes.
bool readItem(InputBytes& bytes, std::string& item);

// The number an item starts with, after blanks, tabs and LFs: sign, digits
// with a point, exponent with E or D. 0 when it holds none.
double itemValue(std::string_view item);

}  // namespace tmz
