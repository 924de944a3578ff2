// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Music command texts and tones on the PC speaker, played from a queue in
// the background while the game goes on.
//
// The player is event-driven on machine time: when a record is queued its
// start is already known (the end of the record before it, or one player
// tick after the player starts), so the record playing at any moment, its
// remaining ticks and the foreground wait's end follow by arithmetic and
// nothing wakes at the player's tick rate. Each record is announced to the
// host as it is queued, with its start time, so the sound can follow
// machine time exactly.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "host/machine_time.h"

namespace tmz {

struct Pc;

// Tones and P rests are counted; the short silences that end notes are not.
enum class SoundKind : std::uint8_t { Tone, Rest, Pause };

constexpr bool isCounted(SoundKind kind) { return kind != SoundKind::Pause; }

struct SoundRecord {
  SoundKind kind = SoundKind::Tone;
  std::uint32_t ticks = 0;    // player ticks
  std::uint32_t divisor = 0;  // timer divisor; kSilentDivisor for silences
  bool operator==(const SoundRecord&) const = default;
};

// Notes are driven at floor(kPitchClock / frequency).
inline constexpr std::uint32_t kPitchClock = 1'193'180;
// Silences drive the speaker at about 66 kHz, which nobody hears.
inline constexpr std::uint32_t kSilentDivisor = 18;
inline constexpr std::size_t kMusicQueueSize = 38;

struct ScheduledRecord {
  SoundRecord record;
  MachineTime start = 0;  // the player tick that takes it
  MachineTime end() const { return start + MachineTime{record.ticks} * kPlayerTickCycles; }
};

enum class Articulation : std::uint8_t { Normal, Legato, Staccato };

struct MusicState {
  bool foreground = true;
  int tempo = 120;  // quarter notes per minute
  int length = 4;   // default note length (4 = quarter note)
  int octave = 4;
  Articulation articulation = Articulation::Normal;
  // The record playing (or about to be taken) and those queued behind it,
  // each with its start time. Records that have ended are dropped lazily.
  std::deque<ScheduledRecord> schedule;
};

// --- The text reader -------------------------------------------------------

// The records of a music text, read with (and changing) the state's mode,
// tempo, length, octave and articulation. `illegal` is set when the text
// has an error; `records` then holds what came before it.
struct MusicText {
  std::vector<SoundRecord> records;
  bool illegal = false;
};
MusicText readMusicText(MusicState& state, std::string_view text);

// The frequency of note `index` (C 1 .. B 12) in `octave` (0..6), in Hz.
int noteFrequency(int index, int octave);
// Length units of a note or rest of length n (1..64) at a tempo, undotted.
int lengthUnits(int tempo, int length);
// Player ticks of a record of u length units.
constexpr std::uint32_t unitsToTicks(std::uint32_t u) { return u + u / 2; }

// --- The player --------------------------------------------------------------

// What the foreground wait looks at, at machine time t.
struct PlayerCounts {
  int counted = 0;              // counted records not yet started
  std::uint32_t remaining = 0;  // ticks left of the record playing
};
PlayerCounts playerCounts(const MusicState& music, MachineTime t);
// Whether the player has a record playing or still to take at time t.
bool playerRunning(const MusicState& music, MachineTime t);

// The first machine time from `now` on at which (counted | remaining) < 2.
MachineTime foregroundWaitEnd(const MusicState& music, MachineTime now);

// Queues one record, first waiting for room when 38 records wait; starts
// the player when it is not running. Runs no handler.
void queueSound(Pc& pc, const SoundRecord& record);
// Waits until the foreground condition holds. Runs no handler.
void waitForeground(Pc& pc);

// --- The operations the game uses --------------------------------------------

void playMusic(Pc& pc, std::string_view text);
// frequency in Hz (37..32767, 0 an inaudible tone); duration in clock ticks.
void playTone(Pc& pc, int frequency, float duration);
// The short beep of character 7, sounded after the queued music.
void beep(Pc& pc);
// Cuts off all sound at once and empties the queue.
void stopSound(Pc& pc);

}  // namespace tmz
