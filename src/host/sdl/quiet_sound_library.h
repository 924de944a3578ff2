// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound library's own complaints (ALSA writes a page of them to
// standard error when there is no sound card) are kept off the player's
// terminal; the host says in one line of its own that the game plays
// silently.
namespace tmz {

void quietenSoundLibrary();

}  // namespace tmz
