// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard, clock, the one-second timer event, waits and random numbers.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "host/machine_time.h"

namespace tmz {

struct Pc;

inline constexpr std::size_t kKeyBufferSize = 15;

struct BufferedKey {
  std::uint8_t charCode;
  std::uint8_t scanCode;
};

struct Keyboard {
  std::deque<BufferedKey> buffer;  // at most kKeyBufferSize
  // Counts every key-down, modifiers included, so a wait can tell a new one.
  std::uint64_t keyDowns = 0;
};

struct TimerEvent {
  enum class State { Off, On, Stopped } state = State::Off;
  bool occurred = false;  // an occurrence remembered while stopped or held
  bool queued = false;    // an occurrence waits for the next poll point
  int interval = 0;       // clock ticks
  int countdown = 0;      // clock ticks to the next occurrence
  std::function<void()> handler;
  bool held = false;              // the handler is running
  bool offWhileHeld = false;      // the handler switched the event off
  std::uint64_t occurrences = 0;  // occurrences taken while on, for waits
};

struct Clock {
  std::uint64_t ticks = 0;  // clock ticks handled since program start
};

inline constexpr std::uint32_t kRandomSeedAtStart = 0x50000;

// Key texts: "" (no key), one character, or NUL and the scan code.
std::string readKey(Pc& pc);
void waitForKey(Pc& pc, int seconds);
float timerSeconds(Pc& pc);
void seedRandom(Pc& pc, double value);
float randomUnit(Pc& pc);

void timerOn(Pc& pc);
void timerOff(Pc& pc);
void timerStop(Pc& pc);
void timerArm(Pc& pc, int seconds, std::function<void()> handler);

// A poll point, pollEvents, is in pc.h (inline: the game passes millions).
// The work of a poll point that found something to do.
void pollEventsNow(Pc& pc);

// One pass of a busy loop that found nothing to do: sleeps until a key
// arrives or the next clock tick, so a waiting game uses next to no CPU.
void idle(Pc& pc);

// The tick-count form of a whole number of seconds: 18n + round(n / 5).
std::int64_t secondsToTicks(std::int64_t seconds);

// Sleeps until `deadline` or a key-down, taking keys into the buffer and
// bringing the clock up to date. Runs no handler. Returns true when a
// key-down arrived.
bool sleepUntil(Pc& pc, MachineTime deadline);
// The same, and wakes at the next occurrence of the timer event too, so the
// handler runs at the wait's next poll point. A wait with neither a
// deadline (kNever) nor an occurrence to come wakes at the next clock tick.
bool sleepUntilEvent(Pc& pc, MachineTime deadline);

// Lets machine time pass to `deadline` in a wait that ends at its time and
// no key press ends (see Host::passUntil), taking keys into the buffer and
// bringing the clock up to date; the caller loops until its time has come.
// Runs no handler.
void passUntil(Pc& pc, MachineTime deadline);
// The same, and returns at the next occurrence of the timer event too.
void passUntilEvent(Pc& pc, MachineTime deadline);

// The poll point of a look at the keyboard: every key pressed by the
// machine time now is in the buffer after it.
void lookAtKeyboard(Pc& pc);

}  // namespace tmz
