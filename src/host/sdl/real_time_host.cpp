#include "host/sdl/real_time_host.h"

#include <algorithm>

#include "host/standard_error.h"

namespace tmz {

RealTimeHost::RealTimeHost(const SteadyMachineClock& clock, std::vector<ScriptAction> script, Hundredths startTimeOfDay,
                           SpeakerOut speaker, Wake pictureReady, Files& files)
    : clock_(clock),
      script_(std::move(script)),
      startTimeOfDay_(startTimeOfDay),
      speaker_(std::move(speaker)),
      pictureReady_(std::move(pictureReady)),
      files_(files) {}

void RealTimeHost::writeErrorLine(std::string_view line) { writeStandardErrorLine(line); }

void RealTimeHost::checkOpen() const {
  if (closed_.load(std::memory_order_acquire)) throw HostExit{HostExit::Reason::WindowClosed};
}

MachineTime RealTimeHost::now() {
  checkOpen();
  return now_;
}

void RealTimeHost::waitUntil(MachineTime deadline, std::vector<KeyPress>& keys) {
  for (;;) {
    checkOpen();
    // How far machine time may have come in this wait: as far as the real
    // clock, but never past the deadline, however late the thread woke.
    const MachineTime real = clock_.now();
    const MachineTime reached = std::max(now_, std::min(real, deadline));
    publish(reached);
    if (script_.active() && script_.nextTime() <= reached) {
      now_ = std::max(now_, script_.nextTime());
      if (std::optional<KeyPress> key = script_.runDue(now_, picture_)) {
        keys.push_back(*key);
        return;
      }
      continue;
    }
    MachineTime wake = deadline;
    if (script_.active()) wake = std::min(wake, script_.nextTime());
    if (unpublishedChange()) wake = std::min(wake, frameStart(publishedFrame_ + 1));

    std::unique_lock lock(inputMutex_);
    checkOpen();
    if (!arrived_.empty()) {
      now_ = reached;
      keys.insert(keys.end(), arrived_.begin(), arrived_.end());
      arrived_.clear();
      return;
    }
    if (reached >= deadline) {
      now_ = reached;
      return;
    }
    inputArrived_.wait_until(lock, clock_.timeOf(wake),
                             [this] { return !arrived_.empty() || closed_.load(std::memory_order_acquire); });
  }
}

void RealTimeHost::takeKeys(std::vector<KeyPress>& keys) {
  checkOpen();
  publish(now_);
  {
    std::lock_guard lock(inputMutex_);
    keys.insert(keys.end(), arrived_.begin(), arrived_.end());
    arrived_.clear();
  }
  if (std::optional<KeyPress> key = script_.takeDueKey(now_)) keys.push_back(*key);
}

Hundredths RealTimeHost::startTimeOfDay() {
  checkOpen();
  return startTimeOfDay_;
}

void RealTimeHost::setSpeaker(MachineTime at, std::uint32_t divisor) {
  checkOpen();
  if (speaker_) speaker_(at, divisor);
}

void RealTimeHost::publish(MachineTime t) {
  if (!unpublishedChange()) return;
  const std::uint64_t frame = frameAt(t);
  if (publishedOnce_ && frame == publishedFrame_) return;
  {
    std::lock_guard lock(pictureMutex_);
    published_ = *picture_;
  }
  publishedVersion_ = picture_->version;
  publishedFrame_ = frame;
  publishedOnce_ = true;
  if (!pictureWaiting_.exchange(true) && pictureReady_) pictureReady_();
}

void RealTimeHost::pressKey(const KeyPress& key) {
  {
    std::lock_guard lock(inputMutex_);
    arrived_.push_back(key);
  }
  inputArrived_.notify_one();
}

void RealTimeHost::close() {
  {
    std::lock_guard lock(inputMutex_);
    closed_.store(true, std::memory_order_release);
  }
  inputArrived_.notify_one();
}

bool RealTimeHost::takePicture(Picture& out) {
  pictureWaiting_.store(false);
  std::lock_guard lock(pictureMutex_);
  if (published_.version == out.version) return false;
  out = published_;
  return true;
}

}  // namespace tmz
