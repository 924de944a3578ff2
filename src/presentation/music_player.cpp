// SPDX-License-Identifier: GPL-3.0-or-later
// The player: the queue of records on machine time, its counts and waits.
#include <algorithm>

#include "presentation/music.h"
#include "presentation/pc.h"

namespace tmz {
namespace {

// Drops the records that have ended by `now`.
void dropEnded(MusicState& music, MachineTime now) {
  while (!music.schedule.empty() && music.schedule.front().end() <= now) music.schedule.pop_front();
}

std::size_t waitingRecords(const MusicState& music, MachineTime now) {
  return static_cast<std::size_t>(std::count_if(music.schedule.begin(), music.schedule.end(),
                                                [now](const ScheduledRecord& r) { return r.start > now; }));
}

// Sleeps until machine time `t`; key presses go to the buffer, no handler
// runs.
void sleepTo(Pc& pc, MachineTime t) {
  while (pc.host.now() < t) passUntil(pc, t);
}

}  // namespace

PlayerCounts playerCounts(const MusicState& music, MachineTime t) {
  PlayerCounts counts;
  for (const ScheduledRecord& r : music.schedule) {
    if (r.start > t) {
      if (isCounted(r.record.kind)) ++counts.counted;
    } else if (t < r.end()) {
      // A record's remaining ticks count down from its length, one each
      // tick after the one that takes it: 1 in its last tick.
      counts.remaining = r.record.ticks - static_cast<std::uint32_t>((t - r.start) / kPlayerTickCycles);
    }
  }
  return counts;
}

bool playerRunning(const MusicState& music, MachineTime t) {
  return !music.schedule.empty() && music.schedule.back().end() > t;
}

MachineTime foregroundWaitEnd(const MusicState& music, MachineTime now) {
  int countedBehind = 0;
  for (const ScheduledRecord& r : music.schedule) {
    if (r.end() > now && isCounted(r.record.kind)) ++countedBehind;
  }
  bool first = true;
  for (const ScheduledRecord& r : music.schedule) {
    if (r.end() <= now) continue;
    // Before the player takes its first record nothing plays.
    if (first && r.start > now && countedBehind <= 1) return now;
    first = false;
    if (isCounted(r.record.kind)) --countedBehind;
    if (countedBehind <= 1) {
      // While r plays, its remaining ticks drop below 2 at its last tick.
      const std::uint32_t tick = r.record.ticks >= 1 ? r.record.ticks - 1 : 0;
      return std::max(now, r.start + MachineTime{tick} * kPlayerTickCycles);
    }
  }
  return now;
}

void queueSound(Pc& pc, const SoundRecord& record) {
  MusicState& music = pc.music;
  MachineTime now = pc.host.now();
  dropEnded(music, now);
  while (waitingRecords(music, now) >= kMusicQueueSize) {
    // Full: wait until the player takes the next record.
    for (const ScheduledRecord& r : music.schedule) {
      if (r.start > now) {
        sleepTo(pc, r.start);
        break;
      }
    }
    now = pc.host.now();
    dropEnded(music, now);
  }
  // A stopped player starts now and takes its first record at its first tick.
  const MachineTime start = music.schedule.empty() ? now + kPlayerTickCycles : music.schedule.back().end();
  music.schedule.push_back({record, start});
  // The start replaces the speaker-off announced at the end of the record
  // before; the player switches the speaker off when the queue runs dry.
  pc.host.setSpeaker(start, record.divisor);
  pc.host.setSpeaker(music.schedule.back().end(), 0);
}

void waitForeground(Pc& pc) {
  dropEnded(pc.music, pc.host.now());
  sleepTo(pc, foregroundWaitEnd(pc.music, pc.host.now()));
}

}  // namespace tmz
