// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Machine time: the one clock every part of the emulated PC runs on.
// It counts cycles of the PC timer's input clock since program start.
#include <cstdint>

namespace tmz {

using MachineTime = std::uint64_t;

// A machine time that never comes: the deadline of a wait with no limit.
inline constexpr MachineTime kNever = ~MachineTime{0};

inline constexpr MachineTime kInputClockHz = 1'193'182;
// The system clock tick (18.2 per second).
inline constexpr MachineTime kClockTickCycles = 65'536;
// The music player's tick (582.6 per second).
inline constexpr MachineTime kPlayerTickCycles = 2'048;
// The display shows 70 frames per second.
inline constexpr MachineTime kFramesPerSecond = 70;
// The vertical-retrace flag is up for this long at the start of each frame
// (about two scan lines of the 449-line VGA frame).
inline constexpr MachineTime kRetraceCycles = 76;

// Frame n starts at the cycle nearest below n / 70 s.
constexpr MachineTime frameStart(std::uint64_t frame) { return frame * kInputClockHz / kFramesPerSecond; }
// The frame that is showing at time t.
constexpr std::uint64_t frameAt(MachineTime t) {
  std::uint64_t f = t * kFramesPerSecond / kInputClockHz;
  while (frameStart(f + 1) <= t) ++f;
  while (frameStart(f) > t) --f;
  return f;
}

// The first clock tick after time t.
constexpr MachineTime nextClockTick(MachineTime t) { return (t / kClockTickCycles + 1) * kClockTickCycles; }

// A count of a clock that ticks `from` times a second, in ticks of one that
// ticks `to` times a second: rounded down, or up. Whole seconds are taken
// apart first, so that a long time cannot overflow.
constexpr std::uint64_t convertTicks(std::uint64_t n, std::uint64_t from, std::uint64_t to) {
  return n / from * to + n % from * to / from;
}
constexpr std::uint64_t convertTicksUp(std::uint64_t n, std::uint64_t from, std::uint64_t to) {
  return n / from * to + (n % from * to + from - 1) / from;
}

constexpr MachineTime millisecondsToCycles(std::uint64_t ms) { return ms * kInputClockHz / 1000; }
constexpr double cyclesToSeconds(MachineTime t) { return static_cast<double>(t) / static_cast<double>(kInputClockHz); }

}  // namespace tmz
