// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sdl/sdl_speaker.h"

#include <SDL.h>

#include <cstdio>

namespace tmz {
namespace {

constexpr int kSampleRate = 48000;
// A buffer of 5.3 ms at 48 kHz.
constexpr int kBufferSamples = 256;
// The lead covers one buffer and this much lateness of a callback or of
// the game thread.
constexpr MachineTime kLeadMargin = millisecondsToCycles(4);
// Silence, with nothing to come, after which the device is closed.
constexpr MachineTime kCloseAfter = millisecondsToCycles(250);

}  // namespace

std::string describe(const SoundStats& s) {
  char line[512];
  std::snprintf(line, sizeof line,
                "sound: lead %.1f ms and a device buffer of %.1f ms; from a change's machine time to its first sample "
                "leaving the game over %llu changes: median %.1f ms, 99 %% %.1f ms, at most %.1f ms; %llu came too "
                "late for their place; device closed for silence %llu times\n",
                s.leadMs, s.bufferMs, static_cast<unsigned long long>(s.lag.count()), s.lag.percentile(0.5),
                s.lag.percentile(0.99), s.lag.maximum(), static_cast<unsigned long long>(s.late),
                static_cast<unsigned long long>(s.closed));
  return line;
}

std::unique_ptr<SdlSpeaker> SdlSpeaker::create(const SteadyMachineClock& clock) {
  return std::unique_ptr<SdlSpeaker>(new SdlSpeaker(clock));
}

std::unique_ptr<SdlSpeaker> SdlSpeaker::open(const SteadyMachineClock& clock) {
  std::unique_ptr<SdlSpeaker> speaker = create(clock);
  if (!speaker->start()) return nullptr;
  return speaker;
}

bool SdlSpeaker::start() {
  if (!openDevice()) {
    std::lock_guard lock(mutex_);
    state_ = Device::Failed;
    pending_.clear();
    return false;
  }
  // The lead covers the buffer the device gave, at the rate it gave.
  const MachineTime period = static_cast<MachineTime>(bufferSamples_) * kInputClockHz / sampleRate_;
  {
    std::lock_guard lock(mutex_);
    // The changes that came before take their places at the first
    // callback, as after a reopening.
    timing_.emplace(sampleRate_, period + kLeadMargin);
    stats_.leadMs = cyclesToSeconds(period + kLeadMargin) * 1000;
    stats_.bufferMs = cyclesToSeconds(period) * 1000;
    state_ = Device::Open;
  }
  // A machine held meanwhile keeps the device paused.
  unpauseUnlessHeld();
  keeper_ = std::thread([this] { keep(); });
  return true;
}

bool SdlSpeaker::openDevice() {
  SDL_AudioSpec want{};
  want.freq = sampleRate_ != 0 ? sampleRate_ : kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SdlSpeaker::render;
  want.userdata = this;
  SDL_AudioSpec have{};
  // A device opens paused, so the callback does not run before the
  // synthesiser exists. A reopened one keeps the first one's rate.
  const int allowed = sampleRate_ != 0 ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, allowed);
  if (device_ == 0) return false;
  if (!synth_) {
    sampleRate_ = have.freq;
    bufferSamples_ = have.samples;
    synth_ = std::make_unique<SpeakerSynth>(have.freq);
  }
  return true;
}

SdlSpeaker::~SdlSpeaker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  keeperWake_.notify_one();
  if (keeper_.joinable()) keeper_.join();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::wakeKeeper(Device wanted) {
  state_ = wanted;
  keeperWake_.notify_one();
}

void SdlSpeaker::change(MachineTime at, std::uint32_t divisor) {
  std::lock_guard lock(mutex_);
  if (state_ == Device::Failed) return;
  // The synthesiser would replace them too; doing it here keeps the queue
  // as short as the music's own.
  while (!pending_.empty() && pending_.back().at >= at) pending_.pop_back();
  pending_.push_back({at, divisor});
  if (state_ == Device::Closed) wakeKeeper(Device::Opening);
}

void SdlSpeaker::hold(bool held) {
  const std::lock_guard pausing(pauseMutex_);
  std::uint32_t device = 0;
  {
    std::lock_guard lock(mutex_);
    held_ = held;
    if (state_ == Device::Open) device = device_;
  }
  // Outside the lock: pausing waits for a callback in progress, which takes
  // it.
  if (device != 0) SDL_PauseAudioDevice(device, held ? 1 : 0);
}

void SdlSpeaker::keep() {
  std::unique_lock lock(mutex_);
  for (;;) {
    keeperWake_.wait(lock, [this] { return quit_ || state_ == Device::Opening || state_ == Device::Closing; });
    if (quit_) return;
    if (state_ == Device::Closing) {
      // Closing waits for the audio thread, whose callback takes the lock.
      const std::uint32_t device = device_;
      lock.unlock();
      SDL_CloseAudioDevice(device);
      lock.lock();
      device_ = 0;
      ++stats_.closed;
      // A change that came meanwhile opens it again at once.
      state_ = pending_.empty() ? Device::Closed : Device::Opening;
    } else {
      lock.unlock();
      const bool opened = openDevice();
      lock.lock();
      if (!opened) {
        state_ = Device::Failed;  // no sound from now on, as with no device
        continue;
      }
      timing_->restart();
      state_ = Device::Open;
      // Newly opened, the device is paused and its callback not running.
      lock.unlock();
      unpauseUnlessHeld();
      lock.lock();
    }
  }
}

void SdlSpeaker::unpauseUnlessHeld() {
  const std::lock_guard pausing(pauseMutex_);
  std::uint32_t device = 0;
  {
    std::lock_guard lock(mutex_);
    if (!held_ && state_ == Device::Open) device = device_;
  }
  // Outside the lock, as in hold().
  if (device != 0) SDL_PauseAudioDevice(device, 0);
}

SoundStats SdlSpeaker::stats() {
  std::lock_guard lock(mutex_);
  return stats_;
}

void SdlSpeaker::render(void* self, std::uint8_t* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
  const MachineTime now = speaker.clock_.now();
  {
    std::lock_guard lock(speaker.mutex_);
    SpeakerTiming& timing = *speaker.timing_;
    const MachineTime earliest = speaker.pending_.empty() ? kNever : speaker.pending_.front().at;
    timing.atCallback(now, speaker.samplesRendered_, earliest, speaker.synth_->silent() && speaker.pending_.empty());
    const double cyclesPerSample = static_cast<double>(kInputClockHz) / speaker.sampleRate_;
    // Changes are handed over only when their samples are near, so each is
    // placed with the mapping as it is then, drift followed.
    const double horizon =
        static_cast<double>(speaker.samplesRendered_ + 2 * count + SpeakerSynth::kLookaheadSamples) * cyclesPerSample;
    for (; !speaker.pending_.empty(); speaker.pending_.pop_front()) {
      const Change& c = speaker.pending_.front();
      if (static_cast<double>(c.at) - timing.origin() >= horizon) break;
      const MachineTime streamAt = timing.place(c.at);
      if (static_cast<double>(streamAt) < static_cast<double>(speaker.samplesRendered_) * cyclesPerSample) {
        ++speaker.stats_.late;
      }
      speaker.synth_->change(streamAt, c.divisor);
      // A full record only loses a figure.
      speaker.placed_.push_back({static_cast<std::uint64_t>(static_cast<double>(streamAt) / cyclesPerSample), c.at});
    }
    // The changes whose first sample this callback renders leave now.
    const std::uint64_t end = speaker.samplesRendered_ + count;
    for (; !speaker.placed_.empty() && speaker.placed_.front().sample < end; speaker.placed_.pop_front()) {
      const MachineTime at = speaker.placed_.front().at;
      speaker.stats_.lag.record(cyclesToSeconds(now - std::min(now, at)) * 1000);
    }
  }
  speaker.synth_->render(reinterpret_cast<std::int16_t*>(stream), count);
  if (const int volume = speaker.volume_.load(std::memory_order_relaxed); volume != 100) {
    std::int16_t* samples = reinterpret_cast<std::int16_t*>(stream);
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(samples[i] * volume / 100);
  }
  speaker.samplesRendered_ += count;

  speaker.silentSamples_ = speaker.synth_->silent() ? speaker.silentSamples_ + count : 0;
  const auto closeAfterSamples = static_cast<std::uint64_t>(cyclesToSeconds(kCloseAfter) * speaker.sampleRate_);
  if (speaker.silentSamples_ > closeAfterSamples) {
    std::lock_guard lock(speaker.mutex_);
    if (speaker.state_ == Device::Open && speaker.pending_.empty()) speaker.wakeKeeper(Device::Closing);
  }
}

}  // namespace tmz
