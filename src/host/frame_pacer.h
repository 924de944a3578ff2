#pragma once
// When a host presents the game's frame: at most one picture per emulated
// frame, the newest wins. A host asks as the game comes to rest (a wait, a
// look for keys); a change drawn in a frame that was already presented goes
// out at the next frame's start.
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

 private:
  std::uint64_t presentedVersion_ = 0;
  std::uint64_t presentedFrame_ = 0;
  bool presentedOnce_ = false;
};

}  // namespace tmz
