// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/quiet_sound_library.h"

#ifdef TMZ_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace tmz {
namespace {

#ifdef TMZ_HAVE_ALSA
// SDL opens the same libasound that this program links, so the handler set
// here is the one its messages go to.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

void quietenSoundLibrary() {
#ifdef TMZ_HAVE_ALSA
  snd_lib_error_set_handler(ignoreAlsaMessage);
#endif
}

}  // namespace tmz
