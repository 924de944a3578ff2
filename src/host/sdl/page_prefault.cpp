// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/page_prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tmz {

void prefaultPages(void* start, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  const long size = sysconf(_SC_PAGESIZE);
  if (start == nullptr || size <= 0) return;
  const auto page = static_cast<std::uintptr_t>(size);
  // The whole pages inside the memory: madvise takes page-aligned starts.
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
  // A system without it refuses: then the writes bring the pages.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace tmz
