// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading numbers from a text file: items, and the number an item holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/item_number.h"
#include "presentation/text_files.h"

namespace tmz {

// The next item: blanks skipped, then the characters up to a comma, blank
// or CR, with the separators after it used up, read into `number`. False
// when the end of the bytes comes before anything but blanks.
bool readItem(InputBytes& bytes, ItemNumber& number);

// The next item's number as number.rounded() gives it, using `number` for
// any item that is not plain digits; nullopt at the end of the bytes.
std::optional<std::int64_t> readRoundedItem(InputBytes& bytes, ItemNumber& number);

// The same as readItem, keeping the item's text, for tools and tests;
// nullopt at the end.
std::optional<std::string> readItem(InputBytes& bytes);

// The number an item's text holds, rounded as the reader rounds it.
std::int64_t roundedItemValue(std::string_view item);

// The number an item starts with, as the nearest double. 0 when it holds
// none.
double itemValue(std::string_view item);

}  // namespace tmz
