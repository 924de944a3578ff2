// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts the pages of fresh memory in place at once, before it is written:
// one call instead of a fault for each page that the first writes would
// meet (a window's first whole picture). Nothing in the memory changes.
// Where the system cannot do this, nothing happens.
#include <cstddef>

namespace tmz {

void prefaultPages(void* start, std::size_t bytes);

}  // namespace tmz
