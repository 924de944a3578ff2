// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the speaker's changes go on the stream of a sound device. Changes
// come stamped with machine time, which runs on the system clock; samples
// go out at the device's own pace, a callback at a time. At each callback
// the sample being rendered stands for the machine time `lead` before now,
// so a change announced at its machine time is known one lead ahead of the
// callback that plays it: the lead covers one buffer and the lateness of
// callbacks and of the game thread, and is all the sound lags behind.
//
// The mapping is set at the first callback (and again after the device was
// reopened), then follows the drift between the device's sample clock and
// the system clock, keeping to the earliest callbacks (a late callback
// only leaves more time): while silent it snaps to the estimate; while a
// tone sounds it moves only when the drift has grown past a limit (one
// millisecond towards playing changes too early, five towards late), so a
// tune keeps its rhythm, and never so that a later change goes before an
// earlier one, so no note is lost or reordered. Nothing of the wave changes: only
// where future changes fall.
#include <cstdint>

#include "host/machine_time.h"

namespace tmz {

class SpeakerTiming {
 public:
  // The estimate follows an ideal that rises (callbacks coming later) by
  // `riseWeight` of the difference at each callback; one that falls it
  // follows at once. A device that calls back once a buffer rises over
  // about 8 callbacks; a browser's worklet, called for a few quanta back
  // to back at one time, only shows the lower edge now and then, so its
  // estimate rises far more slowly.
  static constexpr double kCallbackRise = 1.0 / 8;
  SpeakerTiming(int sampleRate, MachineTime lead, double riseWeight = kCallbackRise);

  // At a callback about to render from stream sample `position`, at
  // machine-clock time `now`. `earliest` is the machine time of the first
  // change still to be placed (kNever if none): after a restart the
  // mapping starts no later than it, so it keeps its place in its tune.
  // `silent`: nothing sounds or waits.
  void atCallback(MachineTime now, std::uint64_t position, MachineTime earliest, bool silent);
  // The device was reopened: the next callback sets the mapping afresh.
  void restart() { anchored_ = false; }

  // The stream time (cycles from stream sample 0) of a change at machine
  // time `at`. Called in order of the changes; a later change never lands
  // before an earlier one.
  MachineTime place(MachineTime at);

  MachineTime lead() const { return lead_; }
  // Machine time of stream time 0.
  double origin() const { return origin_; }

  // How far the mapping may drift while a tone sounds: little towards
  // playing changes before they are known, more towards playing them later.
  static constexpr double kEarlyLimit = static_cast<double>(millisecondsToCycles(1));
  static constexpr double kLateLimit = static_cast<double>(millisecondsToCycles(5));

 private:
  double streamTimeOf(std::uint64_t position) const;

  double cyclesPerSample_;
  MachineTime lead_;
  double riseWeight_;
  bool anchored_ = false;
  double origin_ = 0;
  double average_ = 0;  // the ideal origin, estimated over callbacks
  bool placedAny_ = false;
  MachineTime lastAt_ = 0;
  MachineTime lastStream_ = 0;
};

}  // namespace tmz
