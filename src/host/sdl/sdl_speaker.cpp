#include "host/sdl/sdl_speaker.h"

#include <SDL.h>

#include <cmath>

namespace tmz {
namespace {

// How far the sound lags behind machine time: enough to cover a few device
// buffers, little enough not to be heard.
constexpr MachineTime kLatency = millisecondsToCycles(40);
// The drift that is let grow before the mapping is moved back.
constexpr double kDriftLimit = static_cast<double>(millisecondsToCycles(5));
// The running average of the stream's lead follows about 64 callbacks.
constexpr double kAverageWeight = 1.0 / 64;
// The lead is taken as settled after half a second of sound.
constexpr std::uint64_t kSettleDivisor = 2;

}  // namespace

std::unique_ptr<SdlSpeaker> SdlSpeaker::open(const SteadyMachineClock& clock) {
  std::unique_ptr<SdlSpeaker> speaker(new SdlSpeaker(clock));
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlSpeaker::render;
  want.userdata = speaker.get();
  SDL_AudioSpec have{};
  // A device opens paused, so the callback does not run before the
  // synthesiser exists.
  speaker->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (speaker->device_ == 0) return nullptr;
  speaker->synth_ = std::make_unique<SpeakerSynth>(have.freq);
  speaker->origin_ = static_cast<std::int64_t>(clock.now());
  SDL_PauseAudioDevice(speaker->device_, 0);
  return speaker;
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::change(MachineTime at, std::uint32_t divisor) {
  std::lock_guard lock(mutex_);
  // Changes from before the stream began take effect at its start.
  const std::int64_t onStream = static_cast<std::int64_t>(at + kLatency) - origin_;
  const MachineTime streamAt = onStream > 0 ? static_cast<MachineTime>(onStream) : 0;
  // The synthesiser would replace them too; doing it here keeps the queue
  // as short as the music's own.
  while (!pending_.empty() && pending_.back().at >= streamAt) pending_.pop_back();
  pending_.push_back({streamAt, divisor});
}

void SdlSpeaker::track(std::int64_t streamAhead) {
  ahead_ += (static_cast<double>(streamAhead) - ahead_) * kAverageWeight;
  if (!settled_) {
    if (samplesRendered_ >= static_cast<std::uint64_t>(synth_->sampleRate()) / kSettleDivisor) {
      settledAhead_ = ahead_;
      settled_ = true;
    }
    return;
  }
  const double drift = ahead_ - settledAhead_;
  if (std::abs(drift) < kDriftLimit) return;
  // A stream that runs ahead plays changes early: place them later.
  const auto shift = static_cast<std::int64_t>(drift);
  origin_ -= shift;
  ahead_ -= static_cast<double>(shift);
}

void SdlSpeaker::render(void* self, std::uint8_t* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
  const auto rate = static_cast<std::uint64_t>(speaker.synth_->sampleRate());
  const auto streamTime = static_cast<std::int64_t>(speaker.samplesRendered_ * kInputClockHz / rate);
  {
    std::lock_guard lock(speaker.mutex_);
    speaker.track(streamTime - (static_cast<std::int64_t>(speaker.clock_.now()) - speaker.origin_));
    for (; !speaker.pending_.empty(); speaker.pending_.pop_front())
      speaker.synth_->change(speaker.pending_.front().at, speaker.pending_.front().divisor);
  }
  speaker.synth_->render(reinterpret_cast<std::int16_t*>(stream), count);
  speaker.samplesRendered_ += count;
}

}  // namespace tmz
