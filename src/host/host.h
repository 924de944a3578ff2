// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface between the emulated PC and the machine it runs on.
// The hosts implement it: a real window, speaker and keyboard (SDL), a
// browser tab, and a headless one with virtual time and scripted keys; the
// game cannot tell which one it runs on. Wrappers (ForwardingHost) add
// recording, replay and stop signals over any of them.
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
// The picture's rows in bands of eight, for telling where it was drawn on.
inline constexpr int kBandRows = 8;
inline constexpr int kBands = kScreenHeight / kBandRows;

// What the display shows: palette indices and the 6-bit palette.
struct Picture {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::array<std::uint8_t, 256 * 3> palette{};  // red, green, blue, 0..63
  // Goes up with every change, so a host can tell a new picture.
  std::uint64_t version = 0;
  // Per band of rows, a version no copy made before the band was last
  // drawn on has reached: whatever draws marks the rows (markDrawn), so a
  // copy of version v differs from the picture only in bands above v.
  std::array<std::uint64_t, kBands> bandVersions{};
};

// Marks rows top..bottom (on the screen) of `picture` as drawn on.
inline void markDrawn(Picture& picture, int top, int bottom) {
  for (int band = top / kBandRows; band <= bottom / kBandRows; ++band) {
    picture.bandVersions[static_cast<std::size_t>(band)] = picture.version + 1;
  }
}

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

  // Lets machine time pass to `deadline` in a wait that no key press ends
  // (the display's retrace, a note's length): keys that arrived are
  // appended, and the caller, which waits for a time and not for a key,
  // calls again until the deadline. A host on the real clock may return at
  // once then, its machine time running ahead of the clock, while the game
  // has nothing new to show: it catches up before anything the player can
  // see, hear or press comes into play (catchUp, a picture, the speaker, a
  // wait for a key). By default: waitUntil, which never runs ahead. A
  // wrapper that hands passUntil on must hand catchUp on too.
  virtual void passUntil(MachineTime deadline, std::vector<KeyPress>& keys) { waitUntil(deadline, keys); }

  // The game is about to look at its keyboard: a host whose machine time ran
  // ahead of its clock (passUntil) waits until the clock is there, so every
  // key pressed by then can be taken at the poll that follows. Not a poll:
  // it hands nothing over, and when the run is to end it returns, for the
  // next call to end it. By default nothing.
  virtual void catchUp() {}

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
  //
  // The rule for a host's author:
  // - A host with its own keys keeps the flag up to date with
  //   setKeysWaiting(): true whenever a key has arrived or a scripted key is
  //   due and takeKeys has not taken it yet, or when its next call must end
  //   the game. Any thread may set it.
  // - A host that does not keep it leaves it true, and is asked at every
  //   poll point.
  // - A host wrapped around another (ForwardingHost) either forwards the
  //   inner host's flag, when it hands over only the inner host's keys and
  //   need not see the polls that find none, or keeps its own flag true and
  //   is asked at every poll point, when it brings keys of its own. One
  //   that counts the polls (recording, replay) forwards the flag and lets
  //   only as many polls pass as it can count afterwards (allowQuietPolls).
  bool keysWaiting() const { return flag_->load(std::memory_order_relaxed); }

  // The poll point's question: must this poll ask the host? A poll point
  // that has nothing of its own to do (no timer event queued) asks this;
  // when it says no, the poll passes without calling the host. Beyond the
  // keys-waiting flag, a host that counts polls may let a number of them
  // pass quietly (see allowQuietPolls); every other host lets any number
  // pass. Game thread only.
  bool mustAskAtPoll() {
    if (keysWaiting() || quietPolls_ == 0) return true;
    --quietPolls_;
    return false;
  }

  // Ends the run from another thread, at once: the game's next call throws
  // HostExit, and a wait that would sleep on (a held machine's) wakes. By
  // default nothing: every wait of such a host ends by itself.
  virtual void stopFromOutside() {}

  // Makes the next poll point ask the host, from any thread or a signal
  // handler: something other than a key wants the game's next call.
  void askAtNextPoll() { flag_->store(true, std::memory_order_relaxed); }

 protected:
  void setKeysWaiting(bool waiting) { own_.store(waiting, std::memory_order_relaxed); }
  // From now on the flag is `inner`'s; set before the game runs.
  void forwardKeysWaiting(Host& inner) { flag_ = inner.flag_; }
  // Lets the next `polls` poll points that find no key waiting pass
  // without asking this host; the one after asks again. A host that counts
  // polls gives an allowance after each call and, at its next call, counts
  // those that passed from quietPollsLeft().
  void allowQuietPolls(std::uint64_t polls) { quietPolls_ = polls; }
  std::uint64_t quietPollsLeft() const { return quietPolls_; }

 private:
  std::atomic<bool> own_{true};
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool>* flag_ = &own_;
  std::uint64_t quietPolls_ = UINT64_MAX;  // as good as no end: a day has fewer polls
};

// A host that passes every call on to another; a wrapper overrides what it
// changes. `rule` says whose keys-waiting flag the poll points read.
class ForwardingHost : public Host {
 public:
  enum class KeysWaiting {
    FromInner,     // the inner host's: polls that find no key do not reach this host
    AskEveryPoll,  // this host's own, always true: every poll point calls it
  };

  ForwardingHost(Host& inner, KeysWaiting rule) : inner_(inner) {
    if (rule == KeysWaiting::FromInner) forwardKeysWaiting(inner);
  }

  MachineTime now() override { return inner_.now(); }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) override { inner_.waitUntil(deadline, keys); }
  void takeKeys(std::vector<KeyPress>& keys) override { inner_.takeKeys(keys); }
  void attachPicture(const Picture& picture) override { inner_.attachPicture(picture); }
  Hundredths startTimeOfDay() override { return inner_.startTimeOfDay(); }
  void setSpeaker(MachineTime at, std::uint32_t divisor) override { inner_.setSpeaker(at, divisor); }
  Files& files() override { return inner_.files(); }
  void writeErrorLine(std::string_view line) override { inner_.writeErrorLine(line); }
  // Passes are waits here (passUntil is not handed on unless a wrapper
  // says so), but catching up is always handed on: it is never wrong.
  void catchUp() override { inner_.catchUp(); }

 protected:
  Host& inner() const { return inner_; }

 private:
  Host& inner_;
};

}  // namespace tmz
