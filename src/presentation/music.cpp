// SPDX-License-Identifier: GPL-3.0-or-later
// playMusic, playTone and the beep: what the game asks of the speaker.
#include "presentation/music.h"

#include <algorithm>
#include <cmath>

#include "presentation/pc.h"
#include "presentation/run_time_error.h"

namespace tmz {
namespace {

constexpr int kLowestTone = 37;
constexpr int kHighestTone = 32767;
constexpr double kMaxDuration = 65535.0;
// playTone's clock ticks in length units.
constexpr double kUnitsPerClockTick = 22.0;
constexpr std::uint32_t kMaxUnits = 65535;

// The beep of character 7: 800 Hz for a quarter of a second.
constexpr SoundRecord kBeep{SoundKind::Tone, 146, kPitchClock / 800};

}  // namespace

void playMusic(Pc& pc, std::string_view text) {
  pollEvents(pc);
  const bool wasRunning = playerRunning(pc.music, pc.host.now());
  const MusicText music = readMusicText(pc.music, text);
  // The player starts only once a text has been read, so the notes before
  // an error sound only behind music that is already playing.
  if (music.illegal && !wasRunning) raiseError(ErrorCode::IllegalFunctionCall);
  for (const SoundRecord& r : music.records) queueSound(pc, r);
  if (music.illegal) raiseError(ErrorCode::IllegalFunctionCall);
  if (pc.music.foreground) waitForeground(pc);
}

void playTone(Pc& pc, int frequency, float duration) {
  pollEvents(pc);
  if (frequency < 0 || (frequency > 0 && frequency < kLowestTone) || frequency > kHighestTone) {
    raiseError(ErrorCode::IllegalFunctionCall);
  }
  if (!(duration >= 0.0f) || std::nearbyint(static_cast<double>(duration)) > kMaxDuration) {
    raiseError(ErrorCode::IllegalFunctionCall);
  }
  if (duration == 0.0f) {
    stopSound(pc);
    return;
  }
  if (pc.music.foreground) waitForeground(pc);
  // Nearest, halves to even (the default rounding mode); a duration too
  // short for one unit still sounds one.
  const double units = std::nearbyint(kUnitsPerClockTick * static_cast<double>(duration));
  const auto u = std::clamp(static_cast<std::uint32_t>(units), std::uint32_t{1}, kMaxUnits);
  const std::uint32_t divisor = frequency == 0 ? kSilentDivisor : kPitchClock / static_cast<std::uint32_t>(frequency);
  queueSound(pc, {SoundKind::Tone, unitsToTicks(u), divisor});
}

void beep(Pc& pc) {
  pollEvents(pc);
  queueSound(pc, kBeep);
}

void stopSound(Pc& pc) {
  pc.music.schedule.clear();
  pc.host.setSpeaker(pc.host.now(), 0);
}

}  // namespace tmz
