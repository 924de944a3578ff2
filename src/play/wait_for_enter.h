// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "PRESS ENTER" waits of play.
namespace tmz {

struct Pc;

// Reads keys until Enter, idling while none waits; every other key is read
// and dropped.
void waitForEnter(Pc& pc);

}  // namespace tmz
