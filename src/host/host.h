#pragma once
// The interface between the emulated PC and the machine it runs on.
// Two hosts implement it: a real window, speaker and keyboard (SDL), and a
// headless one with virtual time and scripted keys. The game cannot tell
// which one it runs on.
#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/files.h"
#include "host/machine_time.h"

namespace tmz {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

// What the display shows: palette indices and the 6-bit palette.
struct Picture {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::array<std::uint8_t, 256 * 3> palette{};  // red, green, blue, 0..63
  // Goes up with every change, so a host can tell a new picture.
  std::uint64_t version = 0;
};

// Expands a 6-bit DAC component to 8 bits, as a VGA monitor shows it.
constexpr std::uint8_t expandComponent(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// One key-down. Modifier keys (Shift, Ctrl, Alt) are reported too: they
// end a wait for a key but put nothing into the keyboard buffer.
struct KeyPress {
  std::uint8_t charCode = 0;
  std::uint8_t scanCode = 0;
  bool modifier = false;
};

// Seconds since midnight in hundredths, as the system clock gives them.
using Hundredths = std::uint32_t;
inline constexpr Hundredths kHundredthsPerDay = 8'640'000;

// Thrown by a host when the program must end now: the window was closed,
// the script ran out or a signal asked the program to stop. Only main
// catches it.
struct HostExit {
  enum class Reason { WindowClosed, ScriptEnded, Signal } reason;
  int signal = 0;  // for Signal: SIGINT, SIGTERM or SIGHUP
};

class Host {
 public:
  virtual ~Host() = default;

  // The machine time now.
  virtual MachineTime now() = 0;

  // Machine time moves only inside waitUntil: while the game computes, the
  // clock holds still, on every host.

  // Sleeps until machine time `deadline` or until a key press arrives,
  // whichever comes first; key presses that arrived are appended to `keys`.
  // Returns at once (after taking waiting keys) when the deadline has passed.
  virtual void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) = 0;

  // Appends the key presses that have arrived, without waiting.
  virtual void takeKeys(std::vector<KeyPress>& keys) = 0;

  // The picture the emulated display shows; the host reads it whenever it
  // presents or writes a screenshot. Set once, before the game runs.
  virtual void attachPicture(const Picture& picture) = 0;

  // The time of day at machine time 0.
  virtual Hundredths startTimeOfDay() = 0;

  // From machine time `at` on, the speaker sounds a square wave of the given
  // 8253 divisor (1193182 / divisor Hz); divisor 0 switches it off.
  // Changes may be announced ahead of time, usually in increasing order of
  // `at`; a call whose `at` is not later than changes announced before it
  // replaces them (so a speaker-off at the end of the queue gives way to
  // the next record, and stopping the sound cuts off what was announced).
  virtual void setSpeaker(MachineTime at, std::uint32_t divisor) = 0;

  // The files the game opens by name.
  virtual Files& files() = 0;

  // Writes one line where the program's messages go outside its screen
  // (standard error), after the program's name. The run-time error report
  // writes its message there too.
  virtual void writeErrorLine(std::string_view line) = 0;

  // Whether takeKeys may have something to hand over. Poll points look at
  // this first, so one that finds nothing to do costs a load and a compare.
  // It stays true for a host that does not keep it up to date; such a host
  // is asked at every poll point.
  bool keysWaiting() const { return keysWaiting_.load(std::memory_order_relaxed); }

 protected:
  // For hosts that keep the flag: true whenever a key has arrived or a
  // scripted key is due and takeKeys has not taken it yet. Any thread.
  void setKeysWaiting(bool waiting) { keysWaiting_.store(waiting, std::memory_order_relaxed); }

 private:
  std::atomic<bool> keysWaiting_{true};
};

}  // namespace tmz
