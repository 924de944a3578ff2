// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the allocations of the benchmark program, so a benchmark can show
// that a path allocates nothing.
#include <cstdint>

std::uint64_t allocationCount();
