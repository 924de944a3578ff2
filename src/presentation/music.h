#pragma once
// Music command texts and tones on the PC speaker, played from a queue in
// the background while the game goes on.
#include <cstdint>
#include <string_view>

namespace tmz {

struct Pc;

struct MusicState {
  bool foreground = true;
};

void playMusic(Pc& pc, std::string_view text);
void playTone(Pc& pc, int frequency, float duration);
// The short beep of character 7, sounded after the queued music.
void beep(Pc& pc);
// Cuts off all sound at once (the end of the program).
void stopSound(Pc& pc);

}  // namespace tmz
