// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/wait_for_enter.h"

#include <string>

#include "presentation/key_texts.h"
#include "presentation/pc.h"

namespace tmz {

void waitForEnter(Pc& pc) {
  for (;;) {
    const std::string key = readKey(pc);
    if (key == keys::kEnter) return;
    // Sleeps only after an empty read, so keys already buffered are dropped without delay.
    if (key.empty()) idle(pc);
  }
}

}  // namespace tmz
