// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a host presents the game's frame: at most one picture per emulated
// frame, the newest wins. A host asks as the game comes to rest (a wait, a
// look for keys); a change drawn in a frame that was already presented goes
// out in the next frame: with that frame's own drawing, when the game wakes
// in that frame anyway (wakeToPresent), else at the frame's start. A wait
// never presents as it ends, with the game about to draw: a picture sent
// then would take that frame's place, and the step drawn next would wait
// for the frame after, and so on, a frame late for as long as the game
// draws in every frame.
#include <cstdint>

#include "host/host.h"

namespace tmz {

class FramePacer {
 public:
  // Whether `picture` differs from the one presented last.
  bool changed(const Picture& picture) const { return picture.version != presentedVersion_; }
  // Whether `picture` is to be presented at machine time `t`.
  bool due(const Picture& picture, MachineTime t) const {
    return changed(picture) && (!presentedOnce_ || frameAt(t) != presentedFrame_);
  }
  // `picture` was presented at machine time `t`.
  void presented(const Picture& picture, MachineTime t) {
    presentedVersion_ = picture.version;
    presentedFrame_ = frameAt(t);
    presentedOnce_ = true;
  }
  // `picture` was presented outside the frames (such as the last one, as
  // the game ends).
  void presentedNow(const Picture& picture) { presentedVersion_ = picture.version; }
  // When a changed picture that is not due yet becomes due.
  MachineTime nextFrameStart() const { return frameStart(presentedFrame_ + 1); }
  // When a wait that ends at `deadline` is to wake to present `picture`:
  // at the next frame's start when the picture changed and the wait lasts
  // past that frame; kNever when it did not, or when the wait ends within
  // that frame, as the game then draws in it and presents at its next rest.
  MachineTime wakeToPresent(const Picture& picture, MachineTime deadline) const {
    if (!changed(picture)) return kNever;
    const MachineTime start = nextFrameStart();
    return frameAt(deadline) == frameAt(start) ? kNever : start;
  }

  // A wait no longer than this (the retrace window at a frame's start) is
  // not slept: machine time moves on to its end at once, so the game
  // wakes once a frame and not twice.
  static constexpr MachineTime kShortestSleep = kRetraceCycles;
  static bool passesAtOnce(MachineTime now, MachineTime deadline) { return deadline <= now + kShortestSleep; }

 private:
  std::uint64_t presentedVersion_ = 0;
  std::uint64_t presentedFrame_ = 0;
  bool presentedOnce_ = false;
};

}  // namespace tmz
