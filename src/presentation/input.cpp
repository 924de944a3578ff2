// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/input.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "presentation/pc.h"
#include "presentation/run_time_error.h"

namespace tmz {
namespace {

// The limit of waitForKey and the interval of the timer event are whole
// seconds turned into clock ticks this way; 131072 s or more is no limit.
constexpr std::int64_t kNoLimitSeconds = 131072;

void takeArrivedKeys(Pc& pc) {
  for (const KeyPress& k : pc.arrivedKeys) {
    ++pc.keyboard.keyDowns;
    if (k.modifier) continue;
    // A full buffer drops further presses, as the BIOS does.
    if (pc.keyboard.buffer.size() < kKeyBufferSize) pc.keyboard.buffer.push_back({k.charCode, k.scanCode});
  }
  pc.arrivedKeys.clear();
}

void tickTimer(TimerEvent& t) {
  // An event that was never armed has no interval to count down.
  if (t.state == TimerEvent::State::Off || t.interval <= 0) return;
  if (--t.countdown > 0) return;
  t.countdown = t.interval;
  if (t.state == TimerEvent::State::On && !t.held) {
    t.queued = true;
    ++t.occurrences;
  } else {
    t.occurred = true;
  }
}

// The machine time of the next occurrence of the timer event, while it
// counts down (on or stopped).
MachineTime nextTimerOccurrence(const Pc& pc) {
  const TimerEvent& t = pc.timer;
  if (t.state == TimerEvent::State::Off || t.countdown <= 0) return kNever;
  return (pc.clock.ticks + static_cast<std::uint64_t>(t.countdown)) * kClockTickCycles;
}

// Brings the clock ticks (and with them the timer event) up to now.
void updateClock(Pc& pc) {
  const std::uint64_t target = pc.host.now() / kClockTickCycles;
  while (pc.clock.ticks < target) {
    ++pc.clock.ticks;
    tickTimer(pc.timer);
  }
}

// Where a wait until `deadline` is to end so that the timer event's next
// occurrence is not missed, or the next clock tick when there is neither.
MachineTime nextEvent(const Pc& pc, MachineTime deadline) {
  const MachineTime wake = std::min(deadline, nextTimerOccurrence(pc));
  return wake != kNever ? wake : nextClockTick(pc.host.now());
}

// Lets machine time run to `deadline` in the host's wait `rest` (a look for
// keys when it has passed), and takes what came.
void restUntil(Pc& pc, MachineTime deadline, void (Host::*rest)(MachineTime, std::vector<KeyPress>&)) {
  if (deadline > pc.host.now()) {
    (pc.host.*rest)(deadline, pc.arrivedKeys);
  } else {
    pc.host.takeKeys(pc.arrivedKeys);
  }
  takeArrivedKeys(pc);
  updateClock(pc);
}

}  // namespace

std::int64_t secondsToTicks(std::int64_t seconds) {
  const std::int64_t fifths = seconds / 5, rest = seconds % 5;
  return 18 * seconds + fifths + (rest >= 3 ? 1 : 0);
}

bool sleepUntil(Pc& pc, MachineTime deadline) {
  const std::uint64_t before = pc.keyboard.keyDowns;
  restUntil(pc, deadline, &Host::waitUntil);
  return pc.keyboard.keyDowns != before;
}

bool sleepUntilEvent(Pc& pc, MachineTime deadline) { return sleepUntil(pc, nextEvent(pc, deadline)); }

void passUntil(Pc& pc, MachineTime deadline) { restUntil(pc, deadline, &Host::passUntil); }

void passUntilEvent(Pc& pc, MachineTime deadline) { passUntil(pc, nextEvent(pc, deadline)); }

void lookAtKeyboard(Pc& pc) {
  pc.host.catchUp();
  pollEvents(pc);
}

void pollEventsNow(Pc& pc) {
  updateClock(pc);
  pc.host.takeKeys(pc.arrivedKeys);
  takeArrivedKeys(pc);
  TimerEvent& t = pc.timer;
  if (!t.queued || !t.handler || t.held) return;
  t.queued = false;
  t.occurred = false;
  t.held = true;
  t.offWhileHeld = false;
  std::function<void()> handler = t.handler;  // the handler may re-arm itself
  handler();
  t.held = false;
  const bool stayOff = t.state == TimerEvent::State::Off;
  const bool stayStopped = t.state == TimerEvent::State::Stopped && t.offWhileHeld;
  if (!stayOff && !stayStopped) {
    t.state = TimerEvent::State::On;
    if (t.occurred) {
      t.occurred = false;
      t.queued = true;
    }
  }
}

void idle(Pc& pc) { sleepUntilEvent(pc, nextClockTick(pc.host.now())); }

std::string readKey(Pc& pc) {
  lookAtKeyboard(pc);
  if (pc.keyboard.buffer.empty()) return {};
  const BufferedKey k = pc.keyboard.buffer.front();
  pc.keyboard.buffer.pop_front();
  // The enhanced keyboard's separate keys report 224 with their scan code.
  if (k.charCode != 0 && !(k.charCode == 224 && k.scanCode != 0)) return std::string(1, static_cast<char>(k.charCode));
  return std::string{'\0', static_cast<char>(k.scanCode)};
}

void waitForKey(Pc& pc, int seconds) {
  lookAtKeyboard(pc);
  const bool limited = seconds != 0 && seconds < kNoLimitSeconds;
  const std::uint64_t endTick = limited ? pc.clock.ticks + static_cast<std::uint64_t>(secondsToTicks(seconds)) : 0;
  const std::uint64_t occurrencesBefore = pc.timer.occurrences;
  for (;;) {
    if (sleepUntilEvent(pc, limited ? endTick * kClockTickCycles : kNever)) return;
    if (pc.timer.occurrences != occurrencesBefore) return;
    if (limited && pc.clock.ticks >= endTick) return;
  }
}

float timerSeconds(Pc& pc) {
  pollEvents(pc);
  const std::uint64_t sinceStart = pc.clock.ticks * kClockTickCycles * 100 / kInputClockHz;
  const std::uint64_t hundredths = (pc.host.startTimeOfDay() + sinceStart) % kHundredthsPerDay;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void seedRandom(Pc& pc, double value) {
  pollEvents(pc);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::uint32_t w2 = static_cast<std::uint32_t>(bits >> 32) & 0xFFFF;
  const std::uint32_t w3 = static_cast<std::uint32_t>(bits >> 48) & 0xFFFF;
  pc.randomSeed = (pc.randomSeed & 0xFF) | ((w2 ^ w3) << 8);
}

float randomUnit(Pc& pc) {
  pollEvents(pc);
  pc.randomSeed = (pc.randomSeed * 16598013u + 12820163u) & 0xFFFFFFu;
  return static_cast<float>(pc.randomSeed) / 16777216.0f;
}

void timerOn(Pc& pc) {
  pollEvents(pc);
  TimerEvent& t = pc.timer;
  if (t.state == TimerEvent::State::Off) t.countdown = t.interval;
  t.state = TimerEvent::State::On;
  if (t.occurred && !t.held) {
    t.occurred = false;
    t.queued = true;
  }
}

void timerOff(Pc& pc) {
  pollEvents(pc);
  TimerEvent& t = pc.timer;
  t.state = TimerEvent::State::Off;
  t.occurred = false;
  t.queued = false;
  if (t.held) t.offWhileHeld = true;
}

void timerStop(Pc& pc) {
  pollEvents(pc);
  TimerEvent& t = pc.timer;
  if (t.state == TimerEvent::State::Off) t.countdown = t.interval;
  t.state = TimerEvent::State::Stopped;
}

void timerArm(Pc& pc, int seconds, std::function<void()> handler) {
  pollEvents(pc);
  if (seconds < 1 || seconds > 86400) raiseError(ErrorCode::IllegalFunctionCall);
  TimerEvent& t = pc.timer;
  t.interval = static_cast<int>(secondsToTicks(seconds));
  t.countdown = t.interval;
  t.handler = std::move(handler);
}

}  // namespace tmz
