// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/real_time_host.h"

#include <algorithm>

#include "host/standard_error.h"

namespace tmz {

RealTimeHost::RealTimeHost(SteadyMachineClock& clock, std::vector<ScriptAction> script, Hundredths startTimeOfDay,
                           SpeakerOut speaker, Wake frameReady, Files& files)
    : clock_(clock),
      script_(std::move(script)),
      startTimeOfDay_(startTimeOfDay),
      speaker_(std::move(speaker)),
      frameReady_(std::move(frameReady)),
      files_(files) {
  setKeysWaiting(script_.keyDue(now_));
}

void RealTimeHost::writeErrorLine(std::string_view line) { writeStandardErrorLine(line); }

void RealTimeHost::checkOpen() const {
  if (closed_.load(std::memory_order_acquire)) throw HostExit{HostExit::Reason::WindowClosed};
}

MachineTime RealTimeHost::now() {
  checkOpen();
  return now_;
}

void RealTimeHost::refreshKeysWaitingLocked() {
  setKeysWaiting((!paused_ && !arrived_.empty()) || script_.keyDue(now_) || closed_.load(std::memory_order_acquire));
}

void RealTimeHost::refreshKeysWaiting() {
  std::lock_guard lock(inputMutex_);
  refreshKeysWaitingLocked();
}

void RealTimeHost::takeArrivedLocked(std::vector<KeyPress>& keys) {
  if (paused_ || arrived_.empty()) return;
  keys.insert(keys.end(), arrived_.begin(), arrived_.end());
  arrived_.clear();
}

void RealTimeHost::catchUp() {
  if (closed_.load(std::memory_order_acquire) || clock_.now() >= now_) return;
  ++stats_.catchUps;
  std::unique_lock lock(inputMutex_);
  // Keys do not end it: they are taken at the poll that follows. A pause
  // stops the clock, and its end changes when to wake.
  while (!closed_.load(std::memory_order_acquire) && clock_.now() < now_) {
    const std::uint64_t pauseChanges = pauseChanges_;
    clock_.sleepUntil(lock, inputArrived_, now_,
                      [&] { return pauseChanges_ != pauseChanges || closed_.load(std::memory_order_acquire); });
  }
  if (const MachineTime reached = clock_.now(); reached >= now_) {
    stats_.lateness.record(cyclesToSeconds(reached - now_) * 1000);
  }
}

void RealTimeHost::passUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  checkOpen();
  // Only a pass with nothing to show, no scripted key and the machine
  // running goes ahead of the clock; and only while the clock is behind, so
  // a stall is still held at the wait that follows it.
  const bool scripted = script_.active() && script_.nextTime() <= deadline;
  const MachineTime real = clock_.now();
  if (scripted || picture_ == nullptr || deadline <= real || deadline > real + kMostAhead) {
    waitUntil(deadline, keys);
    return;
  }
  if (pacer_.changed(*picture_)) {
    // A new picture goes out at its time, as from a wait: now, when its
    // frame has had none, else at the next frame's start.
    if (!pacer_.due(*picture_, now_)) {
      waitUntil(deadline, keys);
      return;
    }
    catchUp();
    checkOpen();
    publish(now_);
  }
  std::unique_lock lock(inputMutex_);
  if (paused_) {
    lock.unlock();
    waitUntil(deadline, keys);
    return;
  }
  takeArrivedLocked(keys);
  now_ = deadline;
  ++stats_.passedAhead;
  refreshKeysWaitingLocked();
}

void RealTimeHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  // A wait is on the real clock: after passes that ran ahead, it begins
  // where the clock has caught up with machine time (at once when the
  // window has closed, which the check then tells).
  catchUp();
  checkOpen();
  if (FramePacer::passesAtOnce(now_, deadline) && !(script_.active() && script_.nextTime() <= deadline)) {
    // Too short to sleep: the keys that came meanwhile, if any, and on.
    std::lock_guard lock(inputMutex_);
    takeArrivedLocked(keys);
    now_ = deadline;
    refreshKeysWaitingLocked();
    return;
  }
  bool slept = false;
  // Where the thread was to be in machine time: where this wait began (so
  // a process stopped while the game computed is a stall too), then where
  // it planned to wake from its last sleep in this wait.
  MachineTime planned = now_;
  for (;;) {
    checkOpen();
    // How far machine time may have come in this wait: as far as the real
    // clock, but never past the deadline, however late the thread woke.
    MachineTime real = clock_.now();
    // A wake-up far later than planned (the process was stopped, the
    // machine suspended) is a hold: machine time does not move across it,
    // so the game does not run the missed time at once, unseen.
    if (const MachineTime stall = stallAfter(planned, real); stall > 0) {
      clock_.holdFrom(planned);
      real = clock_.now();
      ++stats_.stalls;
      stats_.stalledSeconds += cyclesToSeconds(stall);
    }
    const MachineTime reached = std::max(now_, std::min(real, deadline));
    // The game rests here: what it has drawn goes to the display (or, when
    // this frame had its picture, in the next frame). Once the wait is
    // over the game draws next, so nothing is sent as it ends.
    if (!slept || reached < deadline) publish(reached);
    if (script_.active() && script_.nextTime() <= reached) {
      now_ = std::max(now_, script_.nextTime());
      if (std::optional<KeyPress> key = script_.runDue(now_, picture_)) {
        keys.push_back(*key);
        refreshKeysWaiting();
        return;
      }
      continue;
    }
    MachineTime wake = deadline;
    if (script_.active()) wake = std::min(wake, script_.nextTime());
    if (picture_ != nullptr) wake = std::min(wake, pacer_.wakeToPresent(*picture_, deadline));

    std::unique_lock lock(inputMutex_);
    checkOpen();
    if (!paused_ && !arrived_.empty()) {
      now_ = reached;
      keys.insert(keys.end(), arrived_.begin(), arrived_.end());
      arrived_.clear();
      refreshKeysWaitingLocked();
      return;
    }
    if (reached >= deadline) {
      now_ = reached;
      refreshKeysWaitingLocked();
      if (slept) stats_.lateness.record(cyclesToSeconds(real - deadline) * 1000);
      return;
    }
    slept = true;
    planned = wake;
    // A pause or a resume wakes the wait too: the time to wake at changes.
    const std::uint64_t pauseChanges = pauseChanges_;
    clock_.sleepUntil(lock, inputArrived_, wake, [&] {
      return (!paused_ && !arrived_.empty()) || pauseChanges_ != pauseChanges ||
             closed_.load(std::memory_order_acquire);
    });
  }
}

void RealTimeHost::takeKeys(std::vector<KeyPress>& keys) {
  checkOpen();
  std::lock_guard lock(inputMutex_);
  takeArrivedLocked(keys);
  if (std::optional<KeyPress> key = script_.takeDueKey(now_)) keys.push_back(*key);
  refreshKeysWaitingLocked();
}

Hundredths RealTimeHost::startTimeOfDay() {
  checkOpen();
  return startTimeOfDay_;
}

void RealTimeHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  // Sounds are set on the real clock, as if the game had slept its passes.
  catchUp();
  checkOpen();
  if (speaker_) speaker_(at, divisor);
}

void RealTimeHost::publish(MachineTime t) {
  if (picture_ == nullptr || !pacer_.due(*picture_, t)) return;
  // Only what changed is copied, and the display is told what that was.
  findChangesSince(published_, *picture_, found_);
  {
    std::lock_guard lock(pictureMutex_);
    copyRects(*picture_, found_, published_);
    addChanges(untaken_, found_);
  }
  pacer_.presented(*picture_, t);
  ++stats_.published;
  if (frameWaiting_.exchange(true)) {
    ++stats_.overtaken;  // the display has not taken the one before
  } else if (frameReady_) {
    frameReady_();
  }
}

void RealTimeHost::pressKey(const KeyPress& key) {
  {
    std::lock_guard lock(inputMutex_);
    arrived_.push_back(key);
    refreshKeysWaitingLocked();
  }
  inputArrived_.wake();
}

void RealTimeHost::close() {
  {
    std::lock_guard lock(inputMutex_);
    closed_.store(true, std::memory_order_release);
    // The next poll point asks the host, which then ends the game.
    setKeysWaiting(true);
  }
  inputArrived_.wake();
}

void RealTimeHost::pause(bool paused) {
  {
    std::lock_guard lock(inputMutex_);
    if (paused == paused_) return;
    if (paused) {
      clock_.pause();
    } else {
      clock_.resume();
    }
    paused_ = paused;
    ++pauseChanges_;
    // Keys that waited through the pause are for the game now.
    refreshKeysWaitingLocked();
  }
  inputArrived_.wake();
}

bool RealTimeHost::takeFrame(Picture& out) {
  frameWaiting_.store(false);
  std::lock_guard lock(pictureMutex_);
  if (published_.version == out.version) return false;
  out = published_;
  return true;
}

bool RealTimeHost::takeChanges(Picture& out, std::vector<PictureRect>& changed) {
  frameWaiting_.store(false);
  std::lock_guard lock(pictureMutex_);
  if (published_.version == out.version) return false;
  copyRects(published_, untaken_, out);
  addChanges(changed, untaken_);
  untaken_.clear();
  return true;
}

}  // namespace tmz
