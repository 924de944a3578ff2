// Placeholder: the music player comes next.
#include "presentation/music.h"

#include "presentation/pc.h"

namespace tmz {

void playMusic(Pc& pc, std::string_view) { pollEvents(pc); }
void playTone(Pc& pc, int, float) { pollEvents(pc); }
void beep(Pc& pc) { pollEvents(pc); }
void stopSound(Pc& pc) { pc.host.setSpeaker(pc.host.now(), 0); }

}  // namespace tmz
